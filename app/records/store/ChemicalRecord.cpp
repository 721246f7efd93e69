/*
 * Turns columns into their names in the table, singly or as a list in the caller's order.
 */
#include "app/records/store/ChemicalRecord.h"

namespace vialdex {

const char *columnName(Column column)
{
    // Indexed by the enum's value, so the order must match Column: CAS is 2 and finds the third
    // name. A missing name would still compile, leaving a null pointer last.
    static constexpr std::array<const char *, kColumnCount> names = {
        "Name", "IUPAC", "CAS", "EC", "MolFormula", "MolWeight", "Spgr", "EqWeight",
        "Solubility", "pH", "MP", "BP", "Appearance", "Purity", "STP", "SMILES",
        "SpecialNote", "Image", "Link1", "Link2",
    };
    return names[columnIndex(column)];
}

QStringList columnNames(std::span<const Column> columns)
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(columns.size()));
    for (Column c : columns)
        names << QString::fromLatin1(columnName(c));
    return names;
}

} // namespace vialdex
