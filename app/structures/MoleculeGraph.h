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
//   atoms (byte), bonds (byte), then per atom 4 bytes: element, formal
//   charge (signed), hydrogens not in the graph (getTotalNumHs(false), bits
//   0-3) and all hydrogens (getTotalNumHs(true), bits 4-7), aromatic (bit 0)
//   and the number of SSSR rings the atom is in (bits 1-7); then per bond 3
//   bytes: its two atoms, RDKit's bond type (bits 0-6) and whether it is in
//   a ring (bit 7).
//
// A molecule with more than 255 atoms or bonds, 15 hydrogens or 127 rings
// at an atom, has no graph (an empty one); its match falls back to RDKit.

#include <GraphMol/ROMol.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vialdex::structures {

// The molecule's graph, empty when it does not fit the form.
std::string graphOf(const RDKit::ROMol &molecule);

// A SMARTS query turned into tests on the graph's atoms and bonds: the
// primitives the graph answers as RDKit does (element and aromaticity,
// charge, hydrogen counts, degree, ring membership and ring bond count, bond
// order and ring bonds, joined by AND, OR and NOT) are tested; the others
// (recursive SMARTS, ring sizes, valence, isotopes...) are taken as passed
// wherever that can only let more molecules through, and the query is then
// not exact: a match on the graph is a candidate for RDKit to decide.
class GraphQuery {
public:
    // The query's tests, or nullptr when an atom or bond of it is no query.
    static std::unique_ptr<const GraphQuery> of(const RDKit::ROMol &query);
    ~GraphQuery();

    // Whether every part of the query was turned into tests.
    bool exact() const;
    // Whether the molecule of the graph holds the query, as RDKit's
    // SubstructMatch tells it (chirality ignored), when exact; otherwise
    // false only where it surely does not. Nothing when the graph is not of
    // the form (empty, or damaged). goOn is asked now and then during a long
    // match; when it says no, the answer is false. Safe to call from several
    // threads at once.
    std::optional<bool> matches(std::string_view graph, const std::function<bool()> &goOn) const;

    struct Plan;

private:
    explicit GraphQuery(std::unique_ptr<Plan> plan);
    std::unique_ptr<Plan> m_plan;
};

} // namespace vialdex::structures
