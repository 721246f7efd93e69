#pragma once

#include "app/import/ImportTable.h"

#include <QString>

namespace vialdex {

// The workbook readers read the first sheet: its first row names the
// columns, every later row that holds a value is a row of the table. A
// number is written as the workbook shows it, in the shortest form that
// reads back to the same value (58.08, not 58.079999999999998). Both throw
// ImportError naming the file.

// An Excel 97-2003 workbook (.xls), through FreeXL.
ImportTable readXlsFile(const QString &fileName);

// An Excel workbook (.xlsx): shared strings, inline strings, numbers and
// the text of formulas' results.
ImportTable readXlsxFile(const QString &fileName);

// A number as a workbook shows it.
QString numberText(double value);

} // namespace vialdex
