#pragma once

#include "app/records/store/ChemicalRecord.h"

#include <QString>

#include <functional>
#include <vector>

namespace vialdex {

// Writes a new database file holding table DATA1 with the given records, in
// the layout the program opens. The program itself never creates a database;
// this serves the build (the shipped sample), the tests and the benchmark.
// An existing file at the path is replaced.
void createDatabaseFile(const QString &path, const std::vector<ChemicalRecord> &records);

// The same for many records: produce(i) gives record i of count, so that a
// million records need not be held in memory at once.
void createDatabaseFile(const QString &path, qint64 count,
                        const std::function<ChemicalRecord(qint64)> &produce);

// Reads records from a UTF-8 file of tab-separated values whose first line
// names the twenty columns. Throws std::runtime_error on a malformed file.
std::vector<ChemicalRecord> readRecordsTsv(const QString &path);

} // namespace vialdex
