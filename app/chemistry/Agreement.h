#pragma once

#include "app/chemistry/SmilesChemistry.h"

#include <QString>

namespace vialdex::chemistry {

// How the formula and weight written in a record compare with what its
// SMILES code gives. Shown, never imposed: nothing here stops a record from
// being saved.
struct Agreement {
    bool formulaAgrees = true;
    bool weightAgrees = true;
    QString note; // what the SMILES gives, for the boxes that disagree
};

// An empty formula or weight agrees: nothing is written that could be wrong.
Agreement agreementWith(const SmilesFacts &facts, const QString &formula, const QString &weight);

// "The SMILES gives C2H4O2, 60.05".
QString smilesGivesNote(const SmilesFacts &facts);

} // namespace vialdex::chemistry
