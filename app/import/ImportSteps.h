#pragma once

#include "app/import/ColumnMatch.h"
#include "app/import/ImportTable.h"
#include "app/import/RowCheck.h"
#include "app/records/store/RecordStore.h"

#include <optional>
#include <vector>

namespace vialdex {

// The steps of an import that need no window, in their order; each long
// one reports to progress and returns nothing when progress stopped it.

// The keys of the database's records by name, CAS number and structure, and
// the row id of each record by its place in table order, read one row at a
// time.
struct DatabaseIdentities {
    DatabaseKeys keys;
    std::vector<qint64> rows;
};
std::optional<DatabaseIdentities> databaseIdentities(RecordStore &set, const ImportProgress &progress);

// A holder of a key in the database, described by its place and its name.
HolderDescription describedInDatabase(RecordStore &set, const std::vector<qint64> &rows);

// What the check of every row found.
struct CheckedFile {
    std::size_t rowCount = 0;
    std::vector<RowProblem> problems;
};
std::optional<CheckedFile> checkRows(ImportSource &source, const ColumnMapping &mapping, RowCheck &check,
                                     const ImportProgress &progress);

// The rows to store (true where a row is stored), and how many.
struct ChosenRows {
    std::vector<bool> stored;
    qint64 count = 0;
};
ChosenRows everyRow(const CheckedFile &checked);
void leaveOutRowsWithProblems(ChosenRows &chosen, const std::vector<RowProblem> &problems);

// The chosen rows of the file as records, read once more when the stream
// runs. Source, mapping and chosen must outlive the stream.
RecordStream chosenRecords(ImportSource &source, const ColumnMapping &mapping, const ChosenRows &chosen);

} // namespace vialdex
