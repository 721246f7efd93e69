#pragma once

#include "app/records/store/ChemicalRecord.h"
#include "app/records/store/RegistryNumbers.h"

#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vialdex::chemistry {
class SmilesChemistry;
} // namespace vialdex::chemistry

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

// The records that identify a record as a duplicate by name, CAS number or
// structure (the SMILES code), each value by the first record that holds it.
// Letter case and trailing blanks of names and numbers do not count.
class DuplicateIndex {
public:
    // describes the record in a problem ("record 12 in the database, \"Caffeine\"").
    void add(const QString &name, const QString &cas, const QString &smiles, const QString &describes);
    // The first record with the same value of the column, described; nothing
    // when there is none, or the value is empty.
    std::optional<QString> holderOf(Column column, const QString &value) const;

private:
    std::unordered_map<QString, std::size_t> &keysOf(Column column);
    const std::unordered_map<QString, std::size_t> *keysOf(Column column) const;

    std::vector<QString> m_descriptions;
    std::unordered_map<QString, std::size_t> m_names, m_cas, m_structures;
};

// The columns a record can be a duplicate by.
inline constexpr std::array<Column, 3> kDuplicateColumns = {Column::Name, Column::CAS, Column::SMILES};

// The key under which DuplicateIndex compares a value of the column; empty
// for a value that identifies nothing.
QString duplicateKey(Column column, const QString &value);

// Called with how many records were checked; false stops the check.
using CheckProgress = std::function<bool(std::size_t checked)>;

// Checks every record before it is stored: a value longer than its field, a
// CAS or EC number with a wrong check digit, a SMILES code that cannot be
// read, a formula or weight that disagrees with the SMILES, an empty name,
// and a name, CAS number or structure that a record of the database holds
// (database) or an earlier row of the file. The problems come in row order.
// Nothing when progress stopped the check.
std::optional<std::vector<RowProblem>> checkRecords(const std::vector<ChemicalRecord> &records, const FieldRules &rules,
                                                    const DuplicateIndex &database,
                                                    chemistry::SmilesChemistry &chemistry,
                                                    const CheckProgress &progress = {});

} // namespace vialdex
