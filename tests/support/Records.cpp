/*
 * Makes records for fixtures and reads a database file back with plain SQL, so that a test can
 * compare what it expects with what was stored. The SELECT lists the columns in the order of
 * columnNames(), and the values are filled in by that same index.
 */
#include "tests/support/Records.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>

namespace vialdex::test {

ChemicalRecord record(const QString &name, std::initializer_list<std::pair<Column, QString>> more)
{
    ChemicalRecord result;
    result[Column::Name] = name;
    // Later pairs win, so a pair for Column::Name would replace the name given.
    for (const auto &[column, value] : more)
        result[column] = value;
    return result;
}

std::vector<ChemicalRecord> storedRecords(const QString &databasePath)
{
    // Opened read-only, a missing file throws instead of being created empty.
    SQLite::Database db(databasePath.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement query(db, "SELECT " + columnNames().join(QStringLiteral(", ")).toStdString()
                                    + " FROM DATA1 ORDER BY rowid");
    std::vector<ChemicalRecord> records;
    while (query.executeStep()) {
        ChemicalRecord stored;
        for (std::size_t i = 0; i < kColumnCount; ++i)
            stored.values[i] = QString::fromUtf8(query.getColumn(static_cast<int>(i)).getText());
        records.push_back(stored);
    }
    return records;
}

QStringList namesOf(const std::vector<ChemicalRecord> &records)
{
    QStringList names;
    for (const ChemicalRecord &stored : records)
        names << stored[Column::Name];
    return names;
}

bool sameRecords(const std::vector<ChemicalRecord> &a, const std::vector<ChemicalRecord> &b)
{
    // With both ends given, lists of different length are unequal. QString compares null and empty
    // as equal, so an unset field matches a stored empty text.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ChemicalRecord &x, const ChemicalRecord &y) { return x.values == y.values; });
}

} // namespace vialdex::test
