#include "app/export/BiffSheet.h"

#include "app/export/BiffRecords.h"

#include <QtEndian>

namespace vialdex::biff {

namespace {

constexpr int kRowsPerBlock = 32;
constexpr qsizetype kRowRecordSize = kRecordHeaderSize + 16;
constexpr quint16 kDefaultRowHeight = 0x00FF;
// Row options: the bit Excel always sets, and the default cell format.
constexpr quint32 kRowOptions = 0x000F0100;
constexpr quint16 kDefaultColumnWidth = 8;
// Window options: grid lines, headers, zeros, automatic grid colour,
// outline symbols; selected and shown for the sheet that opens first.
constexpr quint16 kWindowOptions = 0x00B6;
constexpr quint16 kSelectedAndShown = 0x0600;
constexpr quint32 kHeaderColour = 0x40;

// The sheet's settings between INDEX and DEFCOLWIDTH, as Excel writes them.
void putSheetSettings(QByteArray &stream)
{
    putRecord(stream, 0x000D, u16Data(1)); // CALCMODE: automatic
    putRecord(stream, 0x000C, u16Data(100)); // CALCCOUNT
    putRecord(stream, 0x000F, u16Data(1)); // REFMODE: A1
    putRecord(stream, 0x0011, u16Data(0)); // ITERATION: off
    QByteArray delta(sizeof(double), Qt::Uninitialized);
    qToLittleEndian(0.001, delta.data());
    putRecord(stream, 0x0010, delta); // DELTA
    putRecord(stream, 0x005F, u16Data(1)); // SAVERECALC
    putRecord(stream, 0x002A, u16Data(0)); // PRINTHEADERS
    putRecord(stream, 0x002B, u16Data(0)); // PRINTGRIDLINES
    putRecord(stream, 0x0082, u16Data(1)); // GRIDSET
    putRecord(stream, 0x0080, QByteArray(8, '\0')); // GUTS
    QByteArray rowHeight;
    putU16(rowHeight, 0);
    putU16(rowHeight, kDefaultRowHeight);
    putRecord(stream, 0x0225, rowHeight); // DEFAULTROWHEIGHT
    putRecord(stream, 0x0081, u16Data(0x04C1)); // WSBOOL
    putRecord(stream, 0x0014, {}); // HEADER: none
    putRecord(stream, 0x0015, {}); // FOOTER: none
    putRecord(stream, 0x0083, u16Data(0)); // HCENTER
    putRecord(stream, 0x0084, u16Data(0)); // VCENTER
}

} // namespace

SheetBuilder::SheetBuilder(SharedStrings &strings, quint16 cellFormat)
    : m_strings(strings), m_cellFormat(cellFormat)
{
    m_rowCellSizes.reserve(kRowsPerBlock);
}

void SheetBuilder::addRow(std::span<const QString> values)
{
    Q_ASSERT(m_rowCount < kMaxSheetRows);
    const qsizetype cellsBefore = m_blockCells.size();
    int firstColumn = -1;
    int lastColumn = -1;
    for (std::size_t column = 0; column < values.size(); ++column) {
        if (values[column].isEmpty())
            continue;
        if (firstColumn < 0)
            firstColumn = static_cast<int>(column);
        lastColumn = static_cast<int>(column);
        putU16(m_blockCells, Rec::LabelSst);
        putU16(m_blockCells, 10);
        putU16(m_blockCells, static_cast<quint16>(m_rowCount));
        putU16(m_blockCells, static_cast<quint16>(column));
        putU16(m_blockCells, m_cellFormat);
        putU32(m_blockCells, m_strings.use(values[column]));
    }
    m_columnCount = std::max(m_columnCount, static_cast<quint16>(values.size()));

    QByteArray row;
    putU16(row, static_cast<quint16>(m_rowCount));
    putU16(row, static_cast<quint16>(firstColumn < 0 ? 0 : firstColumn));
    putU16(row, static_cast<quint16>(lastColumn + 1));
    putU16(row, kDefaultRowHeight);
    putU32(row, 0);
    putU32(row, kRowOptions);
    putRecord(m_blockRows, Rec::Row, row);
    m_rowCellSizes.push_back(static_cast<quint16>(m_blockCells.size() - cellsBefore));

    if (++m_rowCount % kRowsPerBlock == 0)
        flushBlock();
}

// A block: its ROW records, then their cells, then the DBCELL record that
// tells where the rows and the cells of each row start.
void SheetBuilder::flushBlock()
{
    if (m_rowCellSizes.empty())
        return;
    const qsizetype rowsAt = m_body.size();
    m_body += m_blockRows;
    m_body += m_blockCells;
    m_dbCells.push_back(static_cast<quint32>(m_body.size()));

    QByteArray data;
    putU32(data, static_cast<quint32>(m_body.size() - rowsAt));
    // The first row's cells are counted from the second ROW record, every
    // other row's from the first cell of the row before.
    putU16(data, static_cast<quint16>((m_rowCellSizes.size() - 1) * kRowRecordSize));
    for (std::size_t i = 1; i < m_rowCellSizes.size(); ++i)
        putU16(data, m_rowCellSizes[i - 1]);
    putRecord(m_body, Rec::DbCell, data);

    m_blockRows.clear();
    m_blockCells.clear();
    m_rowCellSizes.clear();
}

void SheetBuilder::appendSubstream(QByteArray &stream, bool selected)
{
    flushBlock();
    putRecord(stream, Rec::Bof, bofData(kWorksheetSubstream));

    // INDEX holds stream positions that are known only further on: written
    // now with room for them, filled in below.
    const qsizetype indexAt = stream.size();
    QByteArray index;
    putU32(index, 0);
    putU32(index, 0); // first row
    putU32(index, static_cast<quint32>(m_rowCount)); // last row + 1
    putU32(index, 0); // DEFCOLWIDTH position
    for (std::size_t i = 0; i < m_dbCells.size(); ++i)
        putU32(index, 0);
    putRecord(stream, Rec::Index, index);

    putSheetSettings(stream);
    const qsizetype defColWidthAt = stream.size();
    putRecord(stream, Rec::DefColWidth, u16Data(kDefaultColumnWidth));

    QByteArray dimensions;
    putU32(dimensions, 0);
    putU32(dimensions, static_cast<quint32>(m_rowCount));
    putU16(dimensions, 0);
    putU16(dimensions, m_rowCount > 0 ? m_columnCount : 0);
    putU16(dimensions, 0);
    putRecord(stream, Rec::Dimensions, dimensions);

    const qsizetype bodyAt = stream.size();
    stream += m_body;
    m_body = QByteArray();

    QByteArray window;
    putU16(window, selected ? kWindowOptions | kSelectedAndShown : kWindowOptions);
    putU16(window, 0); // top row
    putU16(window, 0); // left column
    putU32(window, kHeaderColour);
    putU16(window, 0); // zoom in page break preview: default
    putU16(window, 0); // zoom in normal view: default
    putU32(window, 0);
    putRecord(stream, Rec::Window2, window);
    putRecord(stream, Rec::Eof, {});

    const qsizetype indexData = indexAt + kRecordHeaderSize;
    setU32(stream, indexData + 12, static_cast<quint32>(defColWidthAt));
    for (std::size_t i = 0; i < m_dbCells.size(); ++i)
        setU32(stream, indexData + 16 + 4 * static_cast<qsizetype>(i), static_cast<quint32>(bodyAt + m_dbCells[i]));
}

} // namespace vialdex::biff
