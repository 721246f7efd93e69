#pragma once

#include "app/import/ImportTable.h"

#include <QString>

namespace vialdex {

// The kinds of file the import reads, as the open dialog's filter list.
extern const QString kImportFilter;

// Reads a file to import by its extension: ".sdf" and ".sd" as SD files,
// ".xls" and ".xlsx" as workbooks, any other as CSV or TSV text. Throws ImportError naming the file.
ImportTable readImportFile(const QString &fileName);

} // namespace vialdex
