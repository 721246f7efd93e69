#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <span>

namespace vialdex {

// The twenty text columns of DATA1, in the table's column order.
enum class Column {
    Name, IUPAC, CAS, EC, MolFormula, MolWeight, Spgr, EqWeight, Solubility, pH,
    MP, BP, Appearance, Purity, STP, SMILES, SpecialNote, Image, Link1, Link2,
};

inline constexpr std::size_t kColumnCount = 20;

inline constexpr std::array<Column, kColumnCount> kAllColumns = {
    Column::Name, Column::IUPAC, Column::CAS, Column::EC, Column::MolFormula,
    Column::MolWeight, Column::Spgr, Column::EqWeight, Column::Solubility, Column::pH,
    Column::MP, Column::BP, Column::Appearance, Column::Purity, Column::STP,
    Column::SMILES, Column::SpecialNote, Column::Image, Column::Link1, Column::Link2,
};

// The columns a record can be found by, in the order of the search options
// of the main window.
inline constexpr std::array<Column, 8> kSearchColumns = {
    Column::Name, Column::IUPAC, Column::CAS, Column::EC,
    Column::MolFormula, Column::MolWeight, Column::EqWeight, Column::Spgr,
};

// The column's name in DATA1.
const char *columnName(Column column);

// The names of the columns, in the order given (all twenty by default).
QStringList columnNames(std::span<const Column> columns = kAllColumns);

constexpr std::size_t columnIndex(Column column) { return static_cast<std::size_t>(column); }

// One row of DATA1. A null QString stands for an SQL NULL, which the window
// shows as empty text; keeping the distinction lets an unchanged field be
// written back exactly as it was read.
struct ChemicalRecord {
    std::array<QString, kColumnCount> values;

    QString &operator[](Column column) { return values[columnIndex(column)]; }
    const QString &operator[](Column column) const { return values[columnIndex(column)]; }
};

} // namespace vialdex
