#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace vialdex {

// What a file to import holds: the names in its header row, and its other
// rows as text, one cell per header (short rows filled with empty cells).
struct ImportTable {
    QStringList headers;
    std::vector<QStringList> rows;
};

// A file that cannot be read for import; the message names it and says why.
class ImportError : public std::runtime_error {
public:
    explicit ImportError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The user-visible texts of the import's readers and check.
inline QString importText(const char *text)
{
    return QCoreApplication::translate("vialdex::Import", text);
}

// Called by a long step of the import with how much of it is done (in the
// step's own units); false stops the step.
using ImportProgress = std::function<bool(qint64 done)>;

// A run of rows of a file, in file order.
using RowBatch = std::vector<QStringList>;
// Called with each batch of rows; false stops the read.
using BatchVisitor = std::function<bool(RowBatch &rows)>;

// A file opened for import. Its rows are read from the start as often as
// needed (to check them, then to store them), a batch at a time, so that a
// file of a million rows is never held whole; a file that changed between
// two reads is refused.
class ImportSource {
public:
    // How many rows the mapping window shows, at most.
    static constexpr int kFirstRows = 5;

    virtual ~ImportSource() = default;

    // The header row, and the first rows as the mapping window shows them.
    const QStringList &headers() const { return m_preview.headers; }
    const ImportTable &firstRows() const { return m_preview; }

    // The measure of a read's progress: bytes of the file, or rows.
    virtual qint64 size() const = 0;

    // Reads every row from the start, each with one cell per header, in
    // batches; progress, when given, hears how far the read has come.
    // Returns false when the visitor or progress stopped it. Throws
    // ImportError when the file cannot be read or changed since it was read
    // before.
    virtual bool readRows(const BatchVisitor &visit, const ImportProgress &progress = {}) = 0;

protected:
    ImportTable m_preview;
};

// Rows held in memory (a workbook, read whole).
class TableSource : public ImportSource {
public:
    explicit TableSource(ImportTable table);
    qint64 size() const override { return static_cast<qint64>(m_rows.size()); }
    bool readRows(const BatchVisitor &visit, const ImportProgress &progress = {}) override;

private:
    std::vector<QStringList> m_rows;
};

// Every row of a source, read whole: for small files.
ImportTable wholeTable(ImportSource &source);

} // namespace vialdex
