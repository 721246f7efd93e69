/*
 * Turns SMILES text into the facts a structure search keeps, and scores two Morgan fingerprints
 * against each other. A code is parsed once and every fact is derived from that one molecule; the
 * list version runs the same function on two threads. The functions share no state, and a code
 * that cannot be read leaves an empty optional in its own place.
 */
#include "app/structures/StructureFacts.h"

#include "app/chemistry/SmilesLimits.h"
#include "app/structures/AtomKinds.h"
#include "app/structures/MoleculeGraph.h"
#include "app/structures/RdkitBits.h"

#include <GraphMol/Fingerprints/Fingerprints.h>
#include <GraphMol/Fingerprints/MorganFingerprints.h>
#include <GraphMol/MolPickler.h>
#include <GraphMol/RWMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>

#include <bit>
#include <exception>
#include <future>

namespace vialdex::structures {

std::optional<StructureFacts> structureFactsOf(const QString &smiles)
{
    const QString code = smiles.trimmed();
    // The limits are checked before parsing, so a code beyond them costs no RDKit work.
    if (code.isEmpty() || chemistry::beyondLimits(code))
        return std::nullopt;
    try {
        const std::unique_ptr<RDKit::RWMol> molecule(RDKit::SmilesToMol(code.toStdString()));
        // A syntax error comes back as null, not as an exception, so both outcomes are handled.
        if (!molecule)
            return std::nullopt;
        StructureFacts facts;
        facts.canonical = RDKit::MolToSmiles(*molecule);
        facts.pattern = patternBitsOf(*molecule);
        facts.atomKinds = atomKindsOf(*molecule);
        facts.morgan = morganBitsOf(*molecule);
        RDKit::MolPickler::pickleMol(*molecule, facts.molecule);
        facts.graph = graphOf(*molecule);
        return facts;
    } catch (const std::exception &) {
        return std::nullopt; // RDKit throws for a valence it does not allow
    }
}

// On x86-64 a copy built for the processor's POPCNT instruction is chosen at
// load where it has one: the baseline counts bits in a library call, which
// is most of a similarity search's time.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("popcnt", "default")))
#endif
double tanimoto(const MorganBits &a, const std::uint64_t *b)
{
    // b must point to kMorganWords words. With 1011 and 0110 in one word and zeros elsewhere, both
    // is 1, either is 4 and the result 0.25.
    int both = 0;
    int either = 0;
    for (std::size_t i = 0; i < kMorganWords; ++i) {
        both += std::popcount(a[i] & b[i]);
        either += std::popcount(a[i] | b[i]);
    }
    return either == 0 ? 0.0 : static_cast<double>(both) / either;
}

std::vector<std::optional<StructureFacts>> structureFactsOfAll(const std::vector<QString> &codes)
{
    std::vector<std::optional<StructureFacts>> facts(codes.size());
    const std::size_t half = codes.size() / 2;
    // The vector already has its full size and the two ranges do not overlap, so the threads write
    // without a lock. Five codes split into 0-1 and 2-4.
    const auto take = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            facts[i] = structureFactsOf(codes[i]);
    };
    auto firstHalf = std::async(std::launch::async, take, 0, half);
    take(half, codes.size());
    // Waits for the other half before the results are handed over, and rethrows an exception
    // raised there.
    firstHalf.get();
    return facts;
}

} // namespace vialdex::structures
