#pragma once

#include "app/records/store/ChemicalRecord.h"
#include "app/records/store/RecordSet.h"

#include <QString>

#include <limits>
#include <memory>
#include <vector>

namespace SQLite {
class Database;
class Statement;
} // namespace SQLite

namespace vialdex {

// The full-text index DATA1_TEXT beside DATA1: an SQLite FTS5 table with the
// trigram tokenizer, so that any part of three or more characters of a
// value is found through the index. For each row of DATA1 it holds, under
// the same row id, the name, IUPAC name, CAS and EC numbers, formula and
// SMILES code with letter case folded (see textKey), and the CAS and EC
// numbers once more as digits alone, so that "64197" finds 64-19-7.
//
// Like the key table it is derived from DATA1 and never the only copy of
// anything: the record store writes it in the same transaction as every
// change, and after a change by another program (see RecordSetFile.h) it is
// checked against DATA1 row by row and mended, or made again when much
// differs. It is an ordinary FTS5 table, which the sqlite3 shell reads too.

// Inside the transaction of an open: makes the index agree with DATA1. The
// index is checked when changedLastByProgram is false, made when it is
// missing or not the program's own. Reports the share done to progress,
// when given, while it works. Returns true when it changed the file.
bool prepareTextIndex(SQLite::Database &db, bool changedLastByProgram, const OpenProgress &progress);

// Whether prepareTextIndex has long work to do: the index to check or make.
bool textIndexNeedsWork(SQLite::Database &db, bool changedLastByProgram);

// The record store's writes into the index, inside its own transactions.
class TextIndexWriter {
public:
    explicit TextIndexWriter(SQLite::Database &db);
    ~TextIndexWriter();
    TextIndexWriter(const TextIndexWriter &) = delete;
    TextIndexWriter &operator=(const TextIndexWriter &) = delete;

    // The row's entry made to hold the record's values.
    void write(qint64 row, const ChemicalRecord &record);
    // The entry of a row that has none yet (a record just stored).
    void add(qint64 row, const ChemicalRecord &record);
    void remove(qint64 row);
    // Every entry removed, quicker than one by one.
    void clear();

private:
    void prepareStatements();

    SQLite::Database &m_db;
    std::unique_ptr<SQLite::Statement> m_insert;
    std::unique_ptr<SQLite::Statement> m_remove;
};

// The row ids of the records whose name, IUPAC name, CAS or EC number (with
// or without hyphens), formula or SMILES code hold every word of the text
// (words split at blanks; letter case not significant), in ascending order.
// Every character is taken literally. Words of three characters or more are
// found through the index; shorter ones are checked in the rows it gives,
// or, when no word is that long, in every row. Text without words gives no
// rows: the caller lists all records then. At most the first `most` rows
// are read.
std::vector<qint64> rowsHoldingWords(SQLite::Database &db, const QString &text,
                                     std::size_t most = std::numeric_limits<std::size_t>::max());

// The words of a search text, as rowsHoldingWords takes them.
QStringList searchWords(const QString &text);

// The row ids of all records ordered by a column, letter case not
// significant (Mol. Weight by its value as a number); ties by row id.
// Descending reverses both.
std::vector<qint64> rowsOrderedBy(SQLite::Database &db, Column column, bool descending);

} // namespace vialdex
