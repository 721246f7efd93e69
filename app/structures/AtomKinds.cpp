/*
 * Sums up the atoms of a molecule, or the demands of a query, in a 64-bit word, so that a molecule
 * lacking a demanded bit can be ruled out without matching. Both sides gather AtomFacts and pass
 * them through bitsOf(), which gives the same fact the same bit. A query may demand too little,
 * which only lets more molecules through; demanding too much would lose real matches.
 */
#include "app/structures/AtomKinds.h"

#include <GraphMol/QueryAtom.h>
#include <GraphMol/QueryOps.h>

#include <optional>
#include <string>

namespace vialdex::structures {

namespace {

// The position of each kind enters the hash in bitOf(), so a new order gives words that do not
// compare with earlier ones.
enum class Kind { Element, ElementAromaticity, ElementCharge, Charge, ElementWithHydrogen };

// One bit for a kind of atom; kinds that share a bit only weaken the screen.
std::uint64_t bitOf(Kind kind, int value)
{
    // Steps of 100000 keep the kinds apart: a positive nitrogen has value 7 * 3 + 1 = 22 and code
    // 201022. The product wraps, and its top six bits pick a bit from 0 to 63.
    const auto code = static_cast<std::uint64_t>(static_cast<int>(kind) * 100000 + value + 1000);
    return std::uint64_t{1} << ((code * 0x9E3779B97F4A7C15ULL) >> 58);
}

int signOf(int charge)
{
    return charge > 0 ? 1 : (charge < 0 ? -1 : 0);
}

// What is known of an atom: by a molecule's atom all of it, by a query atom
// what its query demands.
struct AtomFacts {
    int element = 0; // 0: not known
    std::optional<bool> aromatic;
    // Zero stands for neutral and for not known alike, so a neutral charge sets no bit and is
    // never demanded.
    int chargeSign = 0;
    bool hydrogens = false;
};

std::uint64_t bitsOf(const AtomFacts &facts)
{
    std::uint64_t bits = 0;
    if (facts.element > 0) {
        bits |= bitOf(Kind::Element, facts.element);
        if (facts.aromatic)
            bits |= bitOf(Kind::ElementAromaticity, facts.element * 2 + (*facts.aromatic ? 1 : 0));
        if (facts.chargeSign != 0)
            bits |= bitOf(Kind::ElementCharge, facts.element * 3 + facts.chargeSign);
        if (facts.hydrogens)
            bits |= bitOf(Kind::ElementWithHydrogen, facts.element);
    }
    // Outside the element's branch, so that a query for a charge on an atom of unknown element
    // still demands its sign.
    if (facts.chargeSign != 0)
        bits |= bitOf(Kind::Charge, facts.chargeSign);
    return bits;
}

// Walks the AND of a query atom's query; an OR or a negated part demands
// nothing.
void demandsOf(const RDKit::QueryAtom::QUERYATOM_QUERY &query, AtomFacts &facts)
{
    if (query.getNegation())
        return;
    const std::string &description = query.getDescription();
    if (description == "AtomAnd") {
        // The parts fill the same facts, so that nitrogen and a plus sign together also demand the
        // bit of positive nitrogen.
        for (auto child = query.beginChildren(); child != query.endChildren(); ++child)
            demandsOf(**child, facts);
        return;
    }
    const auto *equality = dynamic_cast<const RDKit::ATOM_EQUALS_QUERY *>(&query);
    if (!equality)
        return;
    const int value = equality->getVal();
    if (description == "AtomType") {
        facts.element = RDKit::getAtomTypeAtomicNum(value);
        facts.aromatic = RDKit::getAtomTypeIsAromatic(value);
    } else if (description == "AtomAtomicNum") {
        facts.element = value;
    } else if (description == "AtomFormalCharge") {
        facts.chargeSign = signOf(value);
    } else if (description == "AtomNegativeFormalCharge") {
        // This query holds the charge with its sign turned: a value of 1 means a charge of -1.
        facts.chargeSign = -signOf(value);
    } else if (description == "AtomHCount") {
        facts.hydrogens = value > 0;
    }
}

} // namespace

std::uint64_t atomKindsOf(const RDKit::ROMol &molecule)
{
    std::uint64_t kinds = 0;
    for (const RDKit::Atom *atom : molecule.atoms())
        kinds |= bitsOf({atom->getAtomicNum(), atom->getIsAromatic(), signOf(atom->getFormalCharge()),
                         atom->getTotalNumHs(true) > 0});
    return kinds;
}

std::uint64_t atomKindsDemandedBy(const RDKit::ROMol &query)
{
    std::uint64_t kinds = 0;
    for (const RDKit::Atom *atom : query.atoms()) {
        // Fresh for each atom, or the element of one would be paired with the charge of another.
        AtomFacts facts;
        if (atom->hasQuery())
            demandsOf(*static_cast<const RDKit::QueryAtom *>(atom)->getQuery(), facts);
        else
            facts.element = atom->getAtomicNum();
        kinds |= bitsOf(facts);
    }
    return kinds;
}

} // namespace vialdex::structures
