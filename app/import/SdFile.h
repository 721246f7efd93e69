#pragma once

#include "app/import/ImportTable.h"

#include <QString>

namespace vialdex {

// Reads an SD file through RDKit: one row per molecule, its title under
// "Name" (under "Title" when a data item is itself called Name), its
// structure as a SMILES code under "SMILES" (a data item called SMILES
// taking its place: it holds the code as its program wrote it), and each of its data items
// under the item's name, in the order the names first appear. A molecule
// RDKit cannot read gives a row with its cells empty, so that the check
// lists it. Throws ImportError when the file cannot be opened.
ImportTable readSdFile(const QString &fileName);

} // namespace vialdex
