/*
 * Carries an import from the keys of the database to a stream of records to store. The keys and
 * row ids collected first let the row check name the record that a file row repeats. The check
 * reads the whole source, and its problems decide which rows stay chosen. Storing reads the source
 * again, so rows and choices are matched purely by their place in the file.
 */
#include "app/import/ImportSteps.h"

namespace vialdex {

std::optional<DatabaseIdentities> databaseIdentities(RecordStore &set, const ImportProgress &progress)
{
    DatabaseIdentities identities;
    bool cancelled = false;
    set.forEachIdentity([&](const RecordIdentity &identity) {
        // The callback has no way to end the walk, so after a stop the remaining records are
        // passed over. Progress is asked at positions 0, 1024, 2048 and so on.
        if (cancelled || (identity.position % 1024 == 0 && progress && !progress(identity.position))) {
            cancelled = true;
            return;
        }
        identities.keys.add(identity.name, identity.cas, identity.smiles,
                            static_cast<std::uint32_t>(identity.position));
        // A holder later serves as an index into rows, so positions must run from 0 without gaps.
        identities.rows.push_back(identity.row);
    });
    if (cancelled)
        return std::nullopt;
    identities.keys.prepare();
    return identities;
}

HolderDescription describedInDatabase(RecordStore &set, const std::vector<qint64> &rows)
{
    // Holds references: set and rows must outlive the returned function.
    return [&set, &rows](std::uint32_t holder) {
        const std::optional<ChemicalRecord> record = set.recordAtRow(rows[holder]);
        return importText("record %1 in the database, \"%2\"")
            .arg(holder + 1)
            .arg(record ? (*record)[Column::Name] : QString());
    };
}

std::optional<CheckedFile> checkRows(ImportSource &source, const ColumnMapping &mapping, RowCheck &check,
                                     const ImportProgress &progress)
{
    const bool read = source.readRows(
        [&](RowBatch &rows) {
            std::vector<ChemicalRecord> records;
            records.reserve(rows.size());
            for (const QStringList &row : rows)
                records.push_back(recordOfRow(row, mapping));
            check.check(std::move(records));
            return true;
        },
        progress);
    if (!read)
        return std::nullopt;
    return CheckedFile{check.rowCount(), check.problems()};
}

ChosenRows everyRow(const CheckedFile &checked)
{
    return {std::vector<bool>(checked.rowCount, true), static_cast<qint64>(checked.rowCount)};
}

void leaveOutRowsWithProblems(ChosenRows &chosen, const std::vector<RowProblem> &problems)
{
    for (const RowProblem &problem : problems) {
        // A row can have several problems, say an empty name and a bad CAS number, but may lower
        // the count only once.
        if (chosen.stored[problem.row])
            --chosen.count;
        chosen.stored[problem.row] = false;
    }
}

RecordStream chosenRecords(ImportSource &source, const ColumnMapping &mapping, const ChosenRows &chosen)
{
    return [&source, &mapping, &chosen](const RecordVisitor &visit) {
        // Starts at 0 on each run of the stream and counts unchosen rows too, to stay in step with
        // chosen.stored.
        std::size_t row = 0;
        return source.readRows([&](RowBatch &rows) {
            for (const QStringList &cells : rows) {
                const bool stored = row < chosen.stored.size() && chosen.stored[row];
                ++row;
                if (stored && !visit(recordOfRow(cells, mapping)))
                    return false;
            }
            return true;
        });
    };
}

} // namespace vialdex
