#include "app/import/SdFile.h"

#include "app/import/FileChunks.h"

#include <GraphMol/FileParsers/MolSupplier.h>
#include <GraphMol/ROMol.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>

#include <QHash>

#include <deque>
#include <future>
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

    // The row of one molecule's entry, read by RDKit.
    QStringList rowOf(const std::string &entry) const
    {
        QStringList row(m_headers.size());
        std::istringstream in(entry);
        std::unique_ptr<RDKit::ROMol> molecule;
        try {
            RDKit::ForwardSDMolSupplier supplier(&in, false);
            molecule.reset(supplier.next());
        } catch (const std::exception &) {
            molecule.reset(); // the entry is kept as a row without values
        }
        if (!molecule)
            return row;
        row[kSmilesCell] = QString::fromStdString(RDKit::MolToSmiles(*molecule));
        if (molecule->hasProp(kTitleProperty))
            row[kTitleCell] = QString::fromStdString(molecule->getProp<std::string>(kTitleProperty));
        for (const std::string &item : molecule->getPropList(false, false)) {
            const auto cell = m_cells.constFind(QString::fromStdString(item));
            std::string value;
            if (cell != m_cells.constEnd() && molecule->getPropIfPresent(item, value))
                row[*cell] = QString::fromStdString(value);
        }
        return row;
    }

private:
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
        for (const std::string &molecule : first)
            m_preview.rows.push_back(m_columns.rowOf(molecule));
        m_fingerprint.readWhole(m_fileName, file.fingerprint());
        return true;
    }

    qint64 size() const override { return m_size; }

    // One thread splits the file into entries, others read the batches of
    // entries into rows; the batches are given on in file order.
    bool readRows(const BatchVisitor &visit, const ImportProgress &progress) override
    {
        FileChunks file(m_fileName);
        Entries entries(file);
        std::deque<std::future<RowBatch>> reading;
        const auto giveFirst = [&] {
            RowBatch rows = reading.front().get();
            reading.pop_front();
            return visit(rows) && (!progress || progress(file.position()));
        };
        std::vector<std::string> batch;
        std::string entry;
        bool more = true;
        while (more) {
            more = entries.next(entry);
            if (more)
                batch.push_back(std::move(entry));
            if (batch.size() == kBatchMolecules || (!more && !batch.empty())) {
                reading.push_back(std::async(std::launch::async, [this, molecules = std::move(batch)] {
                    RowBatch rows;
                    rows.reserve(molecules.size());
                    for (const std::string &molecule : molecules)
                        rows.push_back(m_columns.rowOf(molecule));
                    return rows;
                }));
                batch = {};
            }
            if ((reading.size() >= kBatchesAtOnce || !more) && !reading.empty() && !giveFirst())
                return false; // the futures still running are waited for as they go
        }
        while (!reading.empty())
            if (!giveFirst())
                return false;
        m_fingerprint.readWhole(m_fileName, file.fingerprint());
        return true;
    }

private:
    QString m_fileName;
    qint64 m_size = 0;
    SdColumns m_columns;
    ReadFingerprint m_fingerprint;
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
