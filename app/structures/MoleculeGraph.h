#pragma once

// A molecule as a lean graph, and a substructure matcher on it: what a
// substructure search reads of each candidate in place of RDKit's binary
// form, which takes far longer to turn back into a molecule than the match
// itself takes. For the structure search's own sources, which see RDKit's
// headers.
//
// The graph keeps what the common SMARTS primitives ask of an atom and a
// bond, as RDKit computes it on the molecule read from SMILES:
//
//   atoms (byte), bonds (byte), then per atom 5 bytes: element, formal
//   charge (signed), hydrogens not in the graph (getTotalNumHs(false)),
//   all hydrogens (getTotalNumHs(true)), aromatic (bit 0) and the number of
//   SSSR rings the atom is in (bits 1-7); then per bond 3 bytes: its two
//   atoms, RDKit's bond type (bits 0-6) and whether it is in a ring (bit 7).
//
// A molecule with more than 255 atoms or bonds, or 127 rings at an atom, has
// no graph (an empty one); its match falls back to RDKit.

#include <GraphMol/ROMol.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vialdex::structures {

// The molecule's graph, empty when it does not fit the form.
std::string graphOf(const RDKit::ROMol &molecule);

// A SMARTS query turned into tests on the graph's atoms and bonds. Only
// queries made of the primitives the graph answers exactly as RDKit would
// turn into one: element and aromaticity, charge, hydrogen counts, degree,
// ring membership and ring bond count, bond order and ring bonds, joined by
// AND, OR and NOT. Others (recursive SMARTS, ring sizes, valence, isotopes,
// chirality asked for) are left to RDKit.
class GraphQuery {
public:
    // The query's tests, or nullptr when a part of it is not one of them.
    static std::unique_ptr<const GraphQuery> of(const RDKit::ROMol &query);
    ~GraphQuery();

    // Whether the molecule of the graph holds the query, as RDKit's
    // SubstructMatch tells it (chirality ignored). The graph must not be
    // empty. Safe to call from several threads at once.
    bool matches(std::string_view graph) const;

    struct Plan;

private:
    explicit GraphQuery(std::unique_ptr<Plan> plan);
    std::unique_ptr<Plan> m_plan;
};

} // namespace vialdex::structures
