#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vialdex::structures {

// The fingerprints are kept as 64-bit words, in memory and in the side
// table alike (little-endian there). Their widths weigh screening quality
// against the memory a million records take: 1,024 pattern bits and 512
// Morgan bits (radius 2, as the PostgreSQL cartridge's default) are 192
// bytes a record.
constexpr std::size_t kPatternWords = 16;
constexpr std::size_t kMorganWords = 8;
using PatternBits = std::array<std::uint64_t, kPatternWords>;
using MorganBits = std::array<std::uint64_t, kMorganWords>;

// What the structure search keeps of a record's readable SMILES code.
struct StructureFacts {
    std::string canonical;  // RDKit's canonical SMILES, with stereo and charges: equal for one molecule
    PatternBits pattern{};  // substructure screen: a part's bits are all set in the whole's
    std::uint64_t atomKinds = 0; // a second screen: the kinds of atom present (see AtomKinds.h)
    MorganBits morgan{};    // similarity
    std::string molecule;   // RDKit's binary form of the molecule, read back quicker than SMILES
    std::string graph;      // the lean graph a substructure is matched on (MoleculeGraph.h); may be empty
};

// The facts of a SMILES code, or nothing when the code is empty, beyond the
// limits of SmilesLimits.h, or not a molecule RDKit reads.
std::optional<StructureFacts> structureFactsOf(const QString &smiles);

// The substructure screen: whether a record whose pattern fingerprint
// starts at record, with those kinds of atom, may hold the query, every bit
// of the query's being set in it. Only records that pass are matched atom by
// atom.
inline bool passesScreen(const PatternBits &query, std::uint64_t queryKinds, const std::uint64_t *record,
                         std::uint64_t recordKinds)
{
    if ((recordKinds & queryKinds) != queryKinds)
        return false;
    for (std::size_t i = 0; i < kPatternWords; ++i)
        if ((record[i] & query[i]) != query[i])
            return false;
    return true;
}

// The Tanimoto similarity of two Morgan fingerprints: bits in both over bits
// in either; 0 when neither has a bit.
double tanimoto(const MorganBits &a, const std::uint64_t *b);

} // namespace vialdex::structures
