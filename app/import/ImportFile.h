#pragma once

#include "app/import/ImportTable.h"

#include <QString>

#include <memory>

namespace vialdex {

// The kinds of file the import reads, as the open dialog's filter list.
extern const QString kImportFilter;

// Opens a file to import by its extension: ".sdf" and ".sd" as SD files,
// ".xls" and ".xlsx" as workbooks (read whole), any other as CSV or TSV
// text. progress hears the bytes read while opening takes long, and may
// stop it: nothing is returned then. Throws ImportError naming the file.
std::unique_ptr<ImportSource> openImportSource(const QString &fileName, const ImportProgress &progress = {});

// Every row of a file to import, read whole: for small files.
ImportTable readImportFile(const QString &fileName);

} // namespace vialdex
