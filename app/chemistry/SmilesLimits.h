#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace vialdex::chemistry {

// How large a SMILES code the program reads at all. RDKit's time grows
// faster than linearly with the atoms (a chain of 1000 carbons takes seconds
// to parse and lay out), and it cannot be interrupted, so what is plainly too
// large is refused before it starts. The limits are far above any reagent:
// vancomycin has 101 atoms and 9 rings, beta-cyclodextrin 77 atoms.
struct SmilesLimits {
    int maxLength = 1000;     // characters, the whole code
    int maxAtoms = 250;       // atoms written in the code (hydrogens in brackets not counted)
    int maxRings = 60;        // ring closures
    int maxBranchDepth = 64;  // parentheses inside one another
};

// Why the code is beyond the limits, as a sentence for the user, or nothing
// when it is within them. Counts what is written, without parsing: a code
// within the limits may still not be a SMILES.
std::optional<QString> beyondLimits(QStringView smiles, const SmilesLimits &limits = {});

} // namespace vialdex::chemistry
