/*
 * Reads a typed SMILES or SMARTS code into a reusable query and tests molecules against it.
 * prepare either builds the query or returns a sentence for the user; a Substructure query carries
 * a Matcher, the other kinds carry a canonical form and Morgan bits instead. A substructure test
 * starts with matchesGraph, which works on a molecule's compact graph, and needs matches, which
 * unpickles the RDKit molecule, when the graph gives no answer.
 */
#include "app/structures/StructureQuery.h"

#include "app/chemistry/SmilesLimits.h"
#include "app/structures/AtomKinds.h"
#include "app/structures/MoleculeGraph.h"
#include "app/structures/RdkitBits.h"

#include <QCoreApplication>

#include <GraphMol/MolOps.h>
#include <GraphMol/MolPickler.h>
#include <GraphMol/RWMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>
#include <GraphMol/Substruct/SubstructMatch.h>

#include <algorithm>
#include <exception>

namespace vialdex::structures {

// Copies of a query share one Matcher through a const pointer, as the unique_ptrs in it cannot be
// copied.
struct StructureQuery::Matcher {
    std::unique_ptr<RDKit::RWMol> query;
    std::unique_ptr<const GraphQuery> onGraphs; // nullptr when an atom or bond is no query
};

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("StructureQuery", text);
}

// RDKit returns null for a syntax error, so callers see nullptr for either kind of failure.
std::unique_ptr<RDKit::RWMol> readSmiles(const std::string &code)
{
    try {
        return std::unique_ptr<RDKit::RWMol>(RDKit::SmilesToMol(code));
    } catch (const std::exception &) {
        return nullptr; // RDKit throws for a valence it does not allow
    }
}

std::unique_ptr<RDKit::RWMol> readSmarts(const std::string &code)
{
    try {
        std::unique_ptr<RDKit::RWMol> query(RDKit::SmartsToMol(code));
        if (query)
            query->updatePropertyCache(false); // the pattern fingerprint reads ring and valence facts
        return query;
    } catch (const std::exception &) {
        return nullptr;
    }
}

} // namespace

std::variant<StructureQuery, QString> StructureQuery::prepare(const QString &code, StructureSearchKind kind,
                                                              double threshold)
{
    const QString text = code.trimmed();
    if (text.isEmpty())
        return tr("Type a SMILES code to search for.");
    if (const std::optional<QString> tooLarge = chemistry::beyondLimits(text))
        return *tooLarge;
    StructureQuery query;
    query.m_kind = kind;
    // A threshold of 1.5 becomes 1.0 and one of -0.2 becomes 0.0.
    query.m_threshold = std::clamp(threshold, 0.0, 1.0);
    const std::string utf8 = text.toStdString();
    if (kind == StructureSearchKind::Substructure) {
        std::unique_ptr<RDKit::RWMol> pattern = readSmarts(utf8);
        if (!pattern)
            return tr("The query is neither SMARTS nor SMILES that RDKit can read.");
        // Both derivations read the pattern, so they come before it is moved into the Matcher.
        query.m_atomKinds = atomKindsDemandedBy(*pattern);
        std::unique_ptr<const GraphQuery> onGraphs = GraphQuery::of(*pattern);
        query.m_matcher = std::make_shared<const Matcher>(Matcher{std::move(pattern), std::move(onGraphs)});
        return query;
    }
    const std::unique_ptr<RDKit::RWMol> molecule = readSmiles(utf8);
    if (!molecule)
        return tr("The query is not a SMILES code that RDKit can read.");
    query.m_canonical = RDKit::MolToSmiles(*molecule);
    query.m_morgan = morganBitsOf(*molecule);
    return query;
}

bool StructureQuery::matchesOnGraphs() const
{
    return m_matcher && m_matcher->onGraphs && m_matcher->onGraphs->exact();
}

// A no from the graph is final even when the graph query is not exact; a yes counts only from an
// exact one. With a SMARTS that asks more than graphs tell, a graph that fits gives nullopt and
// the caller goes on to matches.
std::optional<bool> StructureQuery::matchesGraph(std::string_view graph, const std::function<bool()> &goOn) const
{
    if (!m_matcher || !m_matcher->onGraphs)
        return std::nullopt;
    const std::optional<bool> holds = m_matcher->onGraphs->matches(graph, goOn);
    if (holds && !*holds)
        return false;
    return holds && m_matcher->onGraphs->exact() ? holds : std::nullopt;
}

bool StructureQuery::matches(const std::string &storedMolecule) const
{
    if (!m_matcher)
        return false;
    try {
        RDKit::ROMol molecule;
        RDKit::MolPickler::molFromPickle(storedMolecule, molecule);
        if (!molecule.getRingInfo()->isInitialized())
            RDKit::MolOps::fastFindRings(molecule); // ring queries of SMARTS read it
        RDKit::SubstructMatchParameters parameters;
        // One match answers the question, so the search ends at the first.
        parameters.maxMatches = 1;
        return !RDKit::SubstructMatch(molecule, *m_matcher->query, parameters).empty();
    } catch (const std::exception &) {
        return false; // a stored molecule that cannot be read back holds nothing
    }
}

} // namespace vialdex::structures
