#pragma once

#include "app/import/ImportTable.h"
#include "app/records/store/ChemicalRecord.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace vialdex {

// For each column of the file, the field of DATA1 it fills, or nothing when
// it is left out.
using ColumnMapping = std::vector<std::optional<Column>>;

// The field a header names: the field's own name ("MolWeight"), its caption
// in the main window ("Mol. Weight"), or a header usual in other programs
// ("CAS No.", "MW"). Letter case, blanks, dots and the like do not count.
// captions holds the window's caption of each field, empty where it has none.
std::optional<Column> fieldNamedBy(const QString &header, const std::array<QString, kColumnCount> &captions);

// The matches of every header; a field is matched by its first header only.
ColumnMapping matchColumns(const QStringList &headers, const std::array<QString, kColumnCount> &captions);

// The record a row of the file gives under the mapping; fields no column
// fills stay empty (NULL).
ChemicalRecord recordOfRow(const QStringList &row, const ColumnMapping &mapping);

// Every row of the table as records.
std::vector<ChemicalRecord> recordsOf(const ImportTable &table, const ColumnMapping &mapping);

} // namespace vialdex
