#include "app/import/SdFile.h"

#include "app/import/FileChunks.h"

#include <GraphMol/FileParsers/MolSupplier.h>
#include <GraphMol/ROMol.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>

#include <QHash>

#include <deque>
#include <future>
#include <optional>
#include <sstream>

namespace vialdex {

namespace {

const std::string kTitleProperty = "_Name";
constexpr qsizetype kTitleCell = 0;
constexpr qsizetype kSmilesCell = 1;
// How many molecules a batch holds, and how many batches are read at once.
constexpr std::size_t kBatchMolecules = 256;
constexpr std::size_t kBatchesAtOnce = 3;

// The lines of a file read in pieces, each without its line end; a line
// is seen in place, valid until the next one is asked for.
class Lines {
public:
    explicit Lines(FileChunks &file) : m_file(file) {}

    // The next line; false at the end of the file.
    bool next(QByteArrayView &line)
    {
        for (;;) {
            const qsizetype end = m_buffer.indexOf('\n', m_start);
            if (end >= 0) {
                line = QByteArrayView(m_buffer).sliced(m_start, end - m_start);
                m_start = end + 1;
                return true;
            }
            m_buffer.remove(0, m_start);
            m_start = 0;
            const QByteArray piece = m_file.next();
            if (piece.isEmpty()) {
                if (m_start == m_buffer.size())
                    return false;
                line = QByteArrayView(m_buffer).sliced(m_start);
                m_start = m_buffer.size();
                return true;
            }
            m_buffer += piece;
        }
    }

private:
    FileChunks &m_file;
    QByteArray m_buffer;
    qsizetype m_start = 0;
};

bool endsMolecule(QByteArrayView line) { return line.startsWith("$$$$"); }

// The name of the data item that a line starting with ">" opens, as RDKit
// reads it: between the first "<" and the last ">".
QString dataItemName(QByteArrayView line)
{
    const qsizetype open = line.indexOf('<');
    const qsizetype close = line.lastIndexOf('>');
    if (open < 0 || close < open)
        return {};
    return QString::fromUtf8(line.sliced(open + 1, close - open - 1));
}

// The entry with its header lines and data items but no atoms: what RDKit
// reads quickest for the title and the data items. Nothing for an entry
// without the line that ends a connection table.
std::optional<std::string> withoutConnectionTable(const std::string &entry)
{
    std::size_t headerEnd = 0;
    for (int line = 0; line < 3; ++line) {
        headerEnd = entry.find('\n', headerEnd);
        if (headerEnd == std::string::npos)
            return std::nullopt;
        ++headerEnd;
    }
    const std::size_t end = entry.find("\nM  END", headerEnd - 1);
    if (end == std::string::npos)
        return std::nullopt;
    const std::size_t items = entry.find('\n', end + 1);
    return entry.substr(0, headerEnd) + "  0  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n" +
           (items == std::string::npos ? std::string() : entry.substr(items + 1));
}

bool isBlank(const std::string &text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// The columns of an SD file, and the cell of each data item.
class SdColumns {
public:
    SdColumns() { m_headers << QStringLiteral("Name") << QStringLiteral("SMILES"); }

    void noteItem(const QString &item)
    {
        if (item.isEmpty() || m_cells.contains(item))
            return;
        if (item.compare(QLatin1String("SMILES"), Qt::CaseInsensitive) == 0) {
            m_cells.insert(item, kSmilesCell); // the code as written wins over the one made from the molecule
            return;
        }
        if (item.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            m_headers[kTitleCell] = QStringLiteral("Title");
        m_headers << item;
        m_cells.insert(item, m_headers.size() - 1);
    }

    const QStringList &headers() const { return m_headers; }

    // The row of one molecule's entry, read by RDKit; smiles hears the code
    // made from the molecule, nothing when RDKit could not read it.
    QStringList rowOf(const std::string &entry, std::optional<std::string> &smiles) const
    {
        const std::unique_ptr<RDKit::ROMol> molecule = moleculeOf(entry);
        if (!molecule) {
            smiles.reset();
            return QStringList(m_headers.size());
        }
        smiles = RDKit::MolToSmiles(*molecule);
        return rowOf(*molecule, *smiles);
    }

    // The same for an entry whose molecule was read before to that code:
    // RDKit reads only its title and data items, the atoms left out.
    QStringList rowOfKnown(const std::string &entry, const std::optional<std::string> &smiles) const
    {
        if (!smiles)
            return QStringList(m_headers.size());
        const std::optional<std::string> withoutAtoms = withoutConnectionTable(entry);
        const std::unique_ptr<RDKit::ROMol> molecule = moleculeOf(withoutAtoms ? *withoutAtoms : entry);
        if (!molecule)
            return QStringList(m_headers.size());
        return rowOf(*molecule, *smiles);
    }

private:
    static std::unique_ptr<RDKit::ROMol> moleculeOf(const std::string &entry)
    {
        std::istringstream in(entry);
        try {
            RDKit::ForwardSDMolSupplier supplier(&in, false);
            return std::unique_ptr<RDKit::ROMol>(supplier.next());
        } catch (const std::exception &) {
            return nullptr; // the entry is kept as a row without values
        }
    }

    QStringList rowOf(const RDKit::ROMol &molecule, const std::string &smiles) const
    {
        QStringList row(m_headers.size());
        row[kSmilesCell] = QString::fromStdString(smiles);
        if (molecule.hasProp(kTitleProperty))
            row[kTitleCell] = QString::fromStdString(molecule.getProp<std::string>(kTitleProperty));
        for (const std::string &item : molecule.getPropList(false, false)) {
            const auto cell = m_cells.constFind(QString::fromStdString(item));
            std::string value;
            if (cell != m_cells.constEnd() && molecule.getPropIfPresent(item, value))
                row[*cell] = QString::fromStdString(value);
        }
        return row;
    }

    QStringList m_headers;
    QHash<QString, qsizetype> m_cells;
};

// The entries of the file, one molecule each, as RDKit reads them.
class Entries {
public:
    explicit Entries(FileChunks &file) : m_lines(file) {}

    // The next entry, its lines ending in LF; false at the end of the file.
    bool next(std::string &entry)
    {
        entry.clear();
        QByteArrayView line;
        while (m_lines.next(line)) {
            entry.append(line.constData(), static_cast<std::size_t>(line.size()));
            entry += '\n';
            if (endsMolecule(line))
                return true;
        }
        return !isBlank(entry);
    }

private:
    Lines m_lines;
};

class SdFile : public ImportSource {
public:
    explicit SdFile(const QString &fileName) : m_fileName(fileName) {}

    // The names of the data items, from every line that opens one, and the
    // first rows; false when progress stopped it.
    bool open(const ImportProgress &progress)
    {
        FileChunks file(m_fileName);
        m_size = file.size();
        Lines lines(file);
        QByteArrayView line;
        std::vector<std::string> first;
        std::string entry;
        qint64 count = 0;
        while (lines.next(line)) {
            if (line.startsWith('>'))
                m_columns.noteItem(dataItemName(line));
            if (first.size() < static_cast<std::size_t>(kFirstRows)) {
                entry.append(line.constData(), static_cast<std::size_t>(line.size()));
                entry += '\n';
                if (endsMolecule(line))
                    first.push_back(std::exchange(entry, {}));
            }
            if (++count % 65536 == 0 && progress && !progress(file.position()))
                return false;
        }
        if (first.size() < static_cast<std::size_t>(kFirstRows) && !isBlank(entry))
            first.push_back(entry);
        m_preview.headers = m_columns.headers();
        std::optional<std::string> smiles;
        for (const std::string &molecule : first)
            m_preview.rows.push_back(m_columns.rowOf(molecule, smiles));
        m_fingerprint.readWhole(m_fileName, file.fingerprint());
        return true;
    }

    qint64 size() const override { return m_size; }

    // One thread splits the file into entries, others read the batches of
    // entries into rows; the batches are given on in file order. After one
    // whole read, the molecules are not read again: their SMILES codes are
    // kept from it.
    bool readRows(const BatchVisitor &visit, const ImportProgress &progress) override
    {
        FileChunks file(m_fileName);
        Entries entries(file);
        std::deque<std::future<ReadBatch>> reading;
        std::vector<std::optional<std::string>> made;
        const auto giveFirst = [&] {
            ReadBatch read = reading.front().get();
            reading.pop_front();
            std::move(read.smiles.begin(), read.smiles.end(), std::back_inserter(made));
            return visit(read.rows) && (!progress || progress(file.position()));
        };
        std::vector<std::string> batch;
        std::string entry;
        std::size_t firstRow = 0;
        bool more = true;
        while (more) {
            more = entries.next(entry);
            if (more)
                batch.push_back(std::move(entry));
            if (batch.size() == kBatchMolecules || (!more && !batch.empty())) {
                const std::size_t batchSize = batch.size();
                reading.push_back(std::async(std::launch::async, [this, firstRow, molecules = std::move(batch)] {
                    return readBatch(firstRow, molecules);
                }));
                firstRow += batchSize;
                batch = {};
            }
            if ((reading.size() >= kBatchesAtOnce || !more) && !reading.empty() && !giveFirst())
                return false; // the futures still running are waited for as they go
        }
        while (!reading.empty())
            if (!giveFirst())
                return false;
        m_fingerprint.readWhole(m_fileName, file.fingerprint());
        if (!m_moleculesKnown) {
            m_known = std::move(made);
            m_moleculesKnown = true;
        }
        return true;
    }

private:
    // The rows of a batch of entries, and the SMILES code made from each
    // molecule read (none when its code was known).
    struct ReadBatch {
        RowBatch rows;
        std::vector<std::optional<std::string>> smiles;
    };

    ReadBatch readBatch(std::size_t firstRow, const std::vector<std::string> &molecules) const
    {
        ReadBatch read;
        read.rows.reserve(molecules.size());
        for (std::size_t i = 0; i < molecules.size(); ++i) {
            if (m_moleculesKnown && firstRow + i < m_known.size())
                read.rows.push_back(m_columns.rowOfKnown(molecules[i], m_known[firstRow + i]));
            else
                read.rows.push_back(m_columns.rowOf(molecules[i], read.smiles.emplace_back()));
        }
        return read;
    }

private:
    QString m_fileName;
    qint64 m_size = 0;
    SdColumns m_columns;
    ReadFingerprint m_fingerprint;
    // The SMILES code of each molecule, as the first whole read made it.
    std::vector<std::optional<std::string>> m_known;
    bool m_moleculesKnown = false;
};

} // namespace

std::unique_ptr<ImportSource> openSdFile(const QString &fileName, const ImportProgress &progress)
{
    auto file = std::make_unique<SdFile>(fileName);
    if (!file->open(progress))
        return nullptr;
    return file;
}

} // namespace vialdex
