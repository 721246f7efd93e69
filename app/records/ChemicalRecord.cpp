/*
 * Turns a Column into its name text by a table lookup.
 */
#include "ChemicalRecord.h"

namespace vialdex {

const char *columnName(Column column)
{
    // Order must match columnIndex: 0 gives "Name", 19 "Link2". A missing entry would still
    // compile, leaving a null pointer last.
    static constexpr std::array<const char *, kColumnCount> names = {
        "Name", "IUPAC", "CAS", "EC", "MolFormula", "MolWeight", "Spgr", "EqWeight",
        "Solubility", "pH", "MP", "BP", "Appearance", "Purity", "STP", "SMILES",
        "SpecialNote", "Image", "Link1", "Link2",
    };
    return names[columnIndex(column)];
}

} // namespace vialdex
