#pragma once

#include "app/records/store/ChemicalRecord.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>
#include <vector>

namespace vialdex::test {

// Records for fixtures and what a database file holds, read back with
// SQLite itself, independently of the record store. Widget-free.

// A record with a name and, where given, other values.
ChemicalRecord record(const QString &name, std::initializer_list<std::pair<Column, QString>> more = {});

// DATA1 as the file holds it, in table order. The file must not be held by
// a record set.
std::vector<ChemicalRecord> storedRecords(const QString &databasePath);

// The names of the records, in order.
QStringList namesOf(const std::vector<ChemicalRecord> &records);

bool sameRecords(const std::vector<ChemicalRecord> &a, const std::vector<ChemicalRecord> &b);

} // namespace vialdex::test
