#pragma once

#include "app/export/SharedStrings.h"

#include <QByteArray>
#include <QString>

#include <span>
#include <vector>

namespace vialdex::biff {

// The most rows one BIFF8 worksheet holds.
inline constexpr int kMaxSheetRows = 65536;

// One worksheet of text cells, built row by row. Rows are kept in blocks of
// 32 with their DBCELL index, as Excel itself writes them; the text goes
// through the workbook's shared string table.
class SheetBuilder {
public:
    SheetBuilder(SharedStrings &strings, quint16 cellFormat);

    // Adds the next row: one text cell per value, none for an empty value.
    void addRow(std::span<const QString> values);

    // Appends the worksheet substream to a workbook stream (which starts at
    // the stream's start). The selected sheet is the one shown on opening.
    void appendSubstream(QByteArray &stream, bool selected);

private:
    void flushBlock();

    SharedStrings &m_strings;
    quint16 m_cellFormat;
    int m_rowCount = 0;
    quint16 m_columnCount = 0;
    QByteArray m_blockRows;
    QByteArray m_blockCells;
    std::vector<quint16> m_rowCellSizes;
    QByteArray m_body;
    std::vector<quint32> m_dbCells;
};

} // namespace vialdex::biff
