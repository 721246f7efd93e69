#pragma once

#include "app/records/store/ChemicalRecord.h"
#include "app/records/store/RegistryNumbers.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <optional>
#include <vector>

namespace vialdex {

// What a problem is about: the row of the file (from 0, header not counted),
// the field, and why, in a sentence.
struct RowProblem {
    std::size_t row = 0;
    Column column = Column::Name;
    QString text;
};

// What the check knows of each field: its caption in the main window, and
// the most characters it takes (nothing for no limit).
struct FieldRule {
    QString caption;
    std::optional<int> maxLength;
};
using FieldRules = std::array<FieldRule, kColumnCount>;

// The columns a record can be a duplicate by.
inline constexpr std::array<Column, 3> kDuplicateColumns = {Column::Name, Column::CAS, Column::SMILES};

// The key under which the check compares a value of the column: letter case
// and trailing blanks of names and numbers do not count, blanks around a
// SMILES code neither. Empty for a value that identifies nothing.
QString duplicateKey(Column column, const QString &value);

// The key as a 64-bit hash, so that the keys of a million records take a
// few tens of megabytes; 0 for a value that identifies nothing. Two
// different keys share a hash with a chance of about one in ten million
// among a million records.
std::uint64_t duplicateHash(Column column, const QString &value);

// The keys of the records of the database, each by the first record that
// holds it; a holder is a number the caller knows its record by (its place
// in table order).
class DatabaseKeys {
public:
    void add(const QString &name, const QString &cas, const QString &smiles, std::uint32_t holder);
    // After the last add, before the first holderOf.
    void prepare();
    std::optional<std::uint32_t> holderOf(std::size_t duplicateColumn, std::uint64_t hash) const;

private:
    struct Key {
        std::uint64_t hash;
        std::uint32_t holder;
    };
    std::array<std::vector<Key>, kDuplicateColumns.size()> m_keys;
};

// Describes the record of the database that holds a key, for a problem
// ("record 12 in the database, \"Caffeine\"").
using HolderDescription = std::function<QString(std::uint32_t holder)>;

// Checks every row of a file before anything is stored: a value longer than
// its field, a CAS or EC number with a wrong check digit, a SMILES code
// that cannot be read, a formula or weight that disagrees with the SMILES,
// an empty name, and a name, CAS number or structure that a record of the
// database holds or an earlier row of the file.
//
// The rows come a batch at a time; each batch is checked on a thread of its
// own while the next is read, as many at once as the computer has cores.
// Of each row only the hashes of its keys are kept, and the problems.
class RowCheck {
public:
    RowCheck(FieldRules rules, const DatabaseKeys &database, HolderDescription describe);
    ~RowCheck();
    RowCheck(const RowCheck &) = delete;
    RowCheck &operator=(const RowCheck &) = delete;

    // The rows that follow those checked before.
    void check(std::vector<ChemicalRecord> records);
    // How many rows were given to check.
    std::size_t rowCount() const { return m_rowCount; }
    // Once every row is given: the problems of all rows, in row order, and
    // within a row in the order of the list above.
    std::vector<RowProblem> problems();

    // What the check of a batch found.
    struct Found {
        std::size_t firstRow = 0;
        std::vector<RowProblem> problems;
        std::vector<std::array<std::uint64_t, kDuplicateColumns.size()>> keys;
    };

private:
    void takeFirstChecked();
    std::vector<RowProblem> duplicates();

    FieldRules m_rules;
    const DatabaseKeys &m_database;
    HolderDescription m_describe;
    std::size_t m_rowCount = 0;
    std::deque<std::future<Found>> m_checking;
    std::vector<RowProblem> m_problems;
    struct FileKey {
        std::uint64_t hash;
        std::uint32_t row;
    };
    std::array<std::vector<FileKey>, kDuplicateColumns.size()> m_fileKeys;
};

} // namespace vialdex
