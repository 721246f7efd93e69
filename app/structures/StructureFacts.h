#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vialdex::structures {

// The fingerprints are kept as 64-bit words, in memory and in the side
// table alike (little-endian there): 1,024 pattern bits, in the side table
// for other programs that screen substructures as the PostgreSQL cartridge
// does, and 512 Morgan bits (radius 2, as the cartridge's default), in
// memory too, 64 bytes a record.
constexpr std::size_t kPatternWords = 16;
constexpr std::size_t kMorganWords = 8;
using PatternBits = std::array<std::uint64_t, kPatternWords>;
using MorganBits = std::array<std::uint64_t, kMorganWords>;

// What the structure search keeps of a record's readable SMILES code.
struct StructureFacts {
    std::string canonical;  // RDKit's canonical SMILES, with stereo and charges: equal for one molecule
    PatternBits pattern{};  // substructure screen: a part's bits are all set in the whole's
    std::uint64_t atomKinds = 0; // the search's first screen: the kinds of atom present (see AtomKinds.h)
    MorganBits morgan{};    // similarity
    std::string molecule;   // RDKit's binary form of the molecule, read back quicker than SMILES
    std::string graph;      // the lean graph a substructure is matched on (MoleculeGraph.h); may be empty
};

// The facts of a SMILES code, or nothing when the code is empty, beyond the
// limits of SmilesLimits.h, or not a molecule RDKit reads.
std::optional<StructureFacts> structureFactsOf(const QString &smiles);

// The facts of several codes, the two halves taken at once (on two
// threads).
std::vector<std::optional<StructureFacts>> structureFactsOfAll(const std::vector<QString> &codes);

// The substructure search's first screen: whether a record with those kinds
// of atom may hold the query, holding every kind the query demands. Only
// records that pass are matched atom by atom.
inline bool passesScreen(std::uint64_t queryKinds, std::uint64_t recordKinds)
{
    return (recordKinds & queryKinds) == queryKinds;
}

// The Tanimoto similarity of two Morgan fingerprints: bits in both over bits
// in either; 0 when neither has a bit.
double tanimoto(const MorganBits &a, const std::uint64_t *b);

} // namespace vialdex::structures
