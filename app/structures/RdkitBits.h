/*
 * Both fingerprints take the same path: RDKit allocates a bit vector of exactly the length the
 * word array holds, a unique_ptr frees it, and wordsOf packs it into 64-bit words.
 */
#pragma once

// The fingerprints of StructureFacts.h taken from an RDKit molecule; for the
// structure search's own sources, which see RDKit's headers.

#include "app/structures/StructureFacts.h"

#include <DataStructs/ExplicitBitVect.h>
#include <GraphMol/Fingerprints/Fingerprints.h>
#include <GraphMol/Fingerprints/MorganFingerprints.h>
#include <GraphMol/ROMol.h>

#include <memory>

namespace vialdex::structures {

template<std::size_t N>
std::array<std::uint64_t, N> wordsOf(const ExplicitBitVect &bits)
{
    std::array<std::uint64_t, N> words{};
    // Bit i lands in word i / 64 at place i % 64: bit 130 becomes bit 2 of word 2. The vector must
    // hold at least 64 * N bits.
    for (unsigned int i = 0; i < 64 * N; ++i)
        if (bits.getBit(i))
            words[i / 64] |= std::uint64_t{1} << (i % 64);
    return words;
}

inline PatternBits patternBitsOf(const RDKit::ROMol &molecule)
{
    const std::unique_ptr<ExplicitBitVect> bits(RDKit::PatternFingerprintMol(molecule, 64 * kPatternWords));
    return wordsOf<kPatternWords>(*bits);
}

inline MorganBits morganBitsOf(const RDKit::ROMol &molecule)
{
    const std::unique_ptr<ExplicitBitVect> bits(
        RDKit::MorganFingerprints::getFingerprintAsBitVect(molecule, 2, 64 * kMorganWords));
    return wordsOf<kMorganWords>(*bits);
}

} // namespace vialdex::structures
