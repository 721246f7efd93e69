#pragma once

#include "app/records/store/RecordSet.h"

#include <QString>

#include <SQLiteCpp/Statement.h>

#include <array>
#include <string>

namespace SQLite {
class Database;
} // namespace SQLite

namespace vialdex {

// What a database file must hold to be used, and the key table that the
// record set keeps in it beside DATA1.
//
// The key table DATA1_FIND holds, for each row of DATA1, the comparison key
// (see textKey) of each search column, indexed; finds and the orders by name
// read it. The program writes the keys itself with every record it stores,
// and marks each change it commits as its own (stampOwnChange): the change
// counter in the file's header, which SQLite moves whenever any program
// writes the file, is then one the program knows. Anything else that wrote
// the file since then leaves another counter: a VACUUM (which numbers the rows
// of DATA1 anew), a dump loaded into a new file, a hand edit of the key table
// or of DATA1. The next open then checks every key against DATA1 before the
// window uses them, and writes those that are wrong, or rebuilds the key
// table when many are (rows numbered anew). Three triggers of plain SQL also mark the keys of rows
// that other tools add or change as stale (NULL), so that the key table does
// not mislead those tools either.

// What opening learned about the file before changing anything in it.
struct FileInspection {
    bool writeAheadLog = false; // the file is in WAL mode
};

// Checks, reading only, that the file can be used as it is: DATA1 a table
// with row numbers and all twenty columns, none of a number type (SQLite
// would change the values stored in it), and no trigger on DATA1 or
// DATA1_FIND but the program's own (the program's own being known by name
// and SQL together). Throws DatabaseOpenError naming what is wrong.
FileInspection inspectDatabaseFile(SQLite::Database &db, const QString &path);

// Inside a write transaction: makes the key table agree with DATA1. The keys
// are checked when the file was written by another program since the
// program's last own change (or was in WAL mode, where SQLite does not move
// the change counter); the key table, its triggers and indexes are made
// again wherever one is missing or differs from the program's own. Reports
// the share done to progress, when given, while it checks, rebuilds or makes
// indexes. Returns true when it changed the file.
bool prepareKeyTable(SQLite::Database &db, const FileInspection &inspection, const OpenProgress &progress);

// The comparison keys of one row of DATA1, in the order of kSearchColumns.
struct KeyRow {
    qint64 row = 0;
    std::array<std::string, kSearchColumns.size()> keys;
};

// The keys of a record stored in a row.
KeyRow keyRowOf(qint64 row, const ChemicalRecord &record);

// Writes and removes rows of the key table; every key the program writes
// goes through one. Inside a write transaction.
class KeyRowWriter {
public:
    explicit KeyRowWriter(SQLite::Database &db);
    void write(const KeyRow &keyRow);
    void remove(qint64 row);

private:
    SQLite::Statement m_write;
    SQLite::Statement m_remove;
};

// Inside a write transaction that stores many records: the key table's
// indexes dropped before, and made again after, each in one sorted pass,
// which is far quicker than keeping each of them up to date row by row.
void dropKeyIndexes(SQLite::Database &db);
void makeKeyIndexes(SQLite::Database &db);

// Inside a write transaction, just before it commits: marks the change as
// the program's own (see above).
void stampOwnChange(SQLite::Database &db);

// Inside a transaction: whether the last change written to the file was the
// program's own (see above). Never so in WAL mode, where SQLite does not
// move the change counter.
bool changedLastByProgram(SQLite::Database &db);

} // namespace vialdex
