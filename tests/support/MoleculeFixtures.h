#pragma once

#include "app/records/store/ChemicalRecord.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vialdex::test {

// Records of known molecules for the structure search's fixtures: one
// molecule under two SMILES codes, aromatic and Kekule forms, stereoisomers,
// charges and salts, and records without a readable structure. Widget-free.

// A record with a name and a SMILES code.
ChemicalRecord molecule(const QString &name, const QString &smiles);

// The known molecules of those names, in that order; a name not known is a
// mistake of the test and stops it.
std::vector<ChemicalRecord> knownMolecules(const QStringList &names);

} // namespace vialdex::test
