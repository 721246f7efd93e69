#pragma once

#include "app/structures/StructureFacts.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vialdex::structures {

enum class StructureSearchKind { Exact, Substructure, Similar };

// A structure query made ready to search: the typed code read once, its
// canonical form and fingerprints taken.
class StructureQuery {
public:
    struct Matcher;

    // The query of the code, or why there is none, as a sentence for the
    // user. Exact and Similar read a SMILES code; Substructure reads SMARTS
    // (which takes a plain SMILES code too). The code is held to the limits
    // of drawn structures (SmilesLimits.h) before RDKit sees it. The
    // threshold counts for Similar only, between 0 and 1.
    static std::variant<StructureQuery, QString> prepare(const QString &code, StructureSearchKind kind,
                                                          double threshold = 0.7);

    StructureSearchKind kind() const { return m_kind; }
    double threshold() const { return m_threshold; }
    const std::string &canonical() const { return m_canonical; }
    std::uint64_t atomKinds() const { return m_atomKinds; }
    const MorganBits &morgan() const { return m_morgan; }
    // Whether the molecule stored in RDKit's binary form holds the query
    // (Substructure). Safe to call from several threads at once.
    bool matches(const std::string &storedMolecule) const;
    // Whether the query is decided on the molecules' lean graphs
    // (MoleculeGraph.h) alone, many times quicker than on RDKit's: when its
    // SMARTS asks only what they tell.
    bool matchesOnGraphs() const;
    // Whether the molecule of the lean graph holds the query; nothing when
    // the graph cannot tell (an empty graph, or a query that asks more than
    // graphs tell and that the graph lets through), and the stored molecule
    // is to be matched. goOn is asked now and then during a long match; when
    // it says no, the answer is false. Safe to call from several threads at
    // once.
    std::optional<bool> matchesGraph(std::string_view graph, const std::function<bool()> &goOn) const;

private:
    StructureQuery() = default;

    StructureSearchKind m_kind = StructureSearchKind::Exact;
    double m_threshold = 0.7;
    std::string m_canonical;
    std::uint64_t m_atomKinds = 0;
    MorganBits m_morgan{};
    std::shared_ptr<const Matcher> m_matcher;
};

} // namespace vialdex::structures
