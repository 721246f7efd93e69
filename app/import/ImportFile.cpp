/*
 * Turns a file name into a source of rows, choosing the reader by extension. Workbooks are read
 * whole and served from memory in batches, while SD and delimited files get sources of their own.
 * A caller that wants everything at once gets it by draining the source into one table.
 */
#include "app/import/ImportFile.h"

#include "app/import/DelimitedText.h"
#include "app/import/SdFile.h"
#include "app/import/Workbooks.h"

#include <QFileInfo>

#include <algorithm>

namespace vialdex {

namespace {

constexpr std::size_t kTableBatchRows = 2048;

} // namespace

const QString kImportFilter = QStringLiteral(
    "Text Files (CSV, TSV)|*.csv;*.tsv;*.txt|SD Files|*.sdf;*.sd|Excel Workbooks|*.xls;*.xlsx|All Files|*.*");

TableSource::TableSource(ImportTable table) : m_rows(std::move(table.rows))
{
    m_preview.headers = std::move(table.headers);
    const auto first = std::min<std::size_t>(m_rows.size(), kFirstRows);
    m_preview.rows.assign(m_rows.begin(), m_rows.begin() + static_cast<std::ptrdiff_t>(first));
}

bool TableSource::readRows(const BatchVisitor &visit, const ImportProgress &progress)
{
    for (std::size_t start = 0; start < m_rows.size(); start += kTableBatchRows) {
        const std::size_t end = std::min(m_rows.size(), start + kTableBatchRows);
        // The visitor may move the cells out of its batch, as wholeTable does, so it gets a copy
        // and m_rows stays whole for the next read. With 5000 rows the batches end at 2048, 4096
        // and 5000.
        RowBatch rows(m_rows.begin() + static_cast<std::ptrdiff_t>(start),
                      m_rows.begin() + static_cast<std::ptrdiff_t>(end));
        if (!visit(rows) || (progress && !progress(static_cast<qint64>(end))))
            return false;
    }
    return true;
}

ImportTable wholeTable(ImportSource &source)
{
    ImportTable table{source.headers(), {}};
    source.readRows([&table](RowBatch &rows) {
        std::move(rows.begin(), rows.end(), std::back_inserter(table.rows));
        return true;
    });
    return table;
}

std::unique_ptr<ImportSource> openImportSource(const QString &fileName, const ImportProgress &progress)
{
    // The suffix is what follows the last dot, so "a.b.SDF" opens as an SD file.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("sdf") || suffix == QLatin1String("sd"))
        return openSdFile(fileName, progress);
    if (suffix == QLatin1String("xls"))
        return std::make_unique<TableSource>(readXlsFile(fileName));
    if (suffix == QLatin1String("xlsx"))
        return std::make_unique<TableSource>(readXlsxFile(fileName));
    return openDelimitedFile(fileName);
}

ImportTable readImportFile(const QString &fileName)
{
    // No progress is passed, so nothing can stop the opening and leave a null source here.
    return wholeTable(*openImportSource(fileName));
}

} // namespace vialdex
