#pragma once

#include "app/import/ImportTable.h"

#include <QString>

#include <memory>

namespace vialdex {

// Opens an SD file for import, read through RDKit: one row per molecule,
// its title under "Name" (under "Title" when a data item is itself called
// Name), its structure as a SMILES code under "SMILES" (a data item called
// SMILES taking its place: it holds the code as its program wrote it), and
// each of its data items under the item's name, in the order the names
// first appear in the file. A molecule RDKit cannot read gives a row with
// its cells empty, so that the check lists it. The molecules are read on
// as many threads as the computer has cores, their rows given in file
// order; a read after a whole one takes the SMILES codes from it, and has
// RDKit read only the titles and data items again. Opening reads the whole
// file once for the names of its data items; progress hears the bytes read,
// and may stop it (nothing is returned then). Throws ImportError when the
// file cannot be read.
std::unique_ptr<ImportSource> openSdFile(const QString &fileName, const ImportProgress &progress = {});

} // namespace vialdex
