#pragma once

// The kinds of atom a molecule holds, as one 64-bit word: a screen beside
// the pattern fingerprint, which has no bits for a query of one atom ([Se],
// [NX4+]) and few for a charge. Each atom sets the bits of its element, its
// element with its aromaticity, its element with the sign of its charge, the
// sign alone, and its element when it carries hydrogens; a query atom asks
// only for the bits its query surely demands. For the structure search's own
// sources, which see RDKit's headers.

#include <GraphMol/ROMol.h>

#include <cstdint>

namespace vialdex::structures {

// The kinds of atom in a molecule.
std::uint64_t atomKindsOf(const RDKit::ROMol &molecule);

// The kinds of atom that every molecule holding the query must hold: those
// its query atoms demand through a plain AND of an element, an aromaticity,
// a charge or hydrogens; nothing is asked of an OR or a negation.
std::uint64_t atomKindsDemandedBy(const RDKit::ROMol &query);

} // namespace vialdex::structures
