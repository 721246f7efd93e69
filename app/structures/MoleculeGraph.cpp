#include "app/structures/MoleculeGraph.h"

#include <GraphMol/QueryAtom.h>
#include <GraphMol/QueryBond.h>
#include <GraphMol/QueryOps.h>
#include <GraphMol/RingInfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <type_traits>
#include <vector>

namespace vialdex::structures {

namespace {

constexpr std::size_t kMostAtoms = 255;
constexpr std::size_t kAtomBytes = 4;
constexpr unsigned int kMostHydrogens = 15;
constexpr std::size_t kBondBytes = 3;
constexpr int kMostRings = 127;
constexpr std::uint8_t kRingBond = 0x80;
// A match that tries this many more partial mappings asks whether to go on:
// a large query on a molecule of many fused rings has more than can ever be
// tried.
constexpr std::size_t kStepsBetweenAsking = 1024;

// ---- Tests on an atom or a bond, as RDKit's queries make them ----

enum class AtomProperty {
    Type,              // element + 1000 when aromatic, as RDKit's makeAtomType
    Element,
    Charge,
    NegativeCharge,
    Hydrogens,         // all, with those in the graph
    ImplicitHydrogens, // those not in the graph
    HasImplicitHydrogens,
    TotalDegree,
    Degree,
    Aromatic,
    Aliphatic,
    InRing,
    Rings,
    RingBonds,
};

enum class BondProperty { Order, SingleOrAromatic, DoubleOrAromatic, SingleOrDouble, SingleOrDoubleOrAromatic, InRing };

template<typename Property>
struct Test {
    enum class Op { All, Any, Always, Equals, NonZero };
    Op op = Op::Always;
    bool negated = false;
    Property property{};
    int value = 0;
    std::vector<Test> parts;

    auto operator<=>(const Test &) const = default;
};
using AtomTest = Test<AtomProperty>;
using BondTest = Test<BondProperty>;

const std::map<std::string, AtomProperty> &atomProperties()
{
    static const std::map<std::string, AtomProperty> properties = {
        {"AtomType", AtomProperty::Type},
        {"AtomAtomicNum", AtomProperty::Element},
        {"AtomFormalCharge", AtomProperty::Charge},
        {"AtomNegativeFormalCharge", AtomProperty::NegativeCharge},
        {"AtomHCount", AtomProperty::Hydrogens},
        {"AtomImplicitHCount", AtomProperty::ImplicitHydrogens},
        {"AtomHasImplicitH", AtomProperty::HasImplicitHydrogens},
        {"AtomTotalDegree", AtomProperty::TotalDegree},
        {"AtomExplicitDegree", AtomProperty::Degree},
        {"AtomIsAromatic", AtomProperty::Aromatic},
        {"AtomIsAliphatic", AtomProperty::Aliphatic},
        {"AtomInRing", AtomProperty::InRing},
        {"AtomInNRings", AtomProperty::Rings},
        {"AtomRingBondCount", AtomProperty::RingBonds},
    };
    return properties;
}

const std::map<std::string, BondProperty> &bondProperties()
{
    static const std::map<std::string, BondProperty> properties = {
        {"BondOrder", BondProperty::Order},
        {"SingleOrAromaticBond", BondProperty::SingleOrAromatic},
        {"DoubleOrAromaticBond", BondProperty::DoubleOrAromatic},
        {"SingleOrDoubleBond", BondProperty::SingleOrDouble},
        {"SingleOrDoubleOrAromaticBond", BondProperty::SingleOrDoubleOrAromatic},
        {"BondInRing", BondProperty::InRing},
    };
    return properties;
}

// An equality the graph answers: a known property compared exactly. The
// ring queries of RDKit take a value below zero as "any but none".
template<typename Property, typename Target>
std::optional<Test<Property>> equalityOf(const Queries::Query<int, Target, true> &query,
                                         const std::map<std::string, Property> &known)
{
    const auto *equality = dynamic_cast<const Queries::EqualityQuery<int, Target, true> *>(&query);
    const auto property = known.find(query.getDescription());
    if (!equality || equality->getTol() != 0 || property == known.end())
        return std::nullopt;
    Test<Property> test;
    test.property = property->second;
    test.value = equality->getVal();
    test.op = Test<Property>::Op::Equals;
    if constexpr (std::is_same_v<Target, const RDKit::Atom *>) {
        if (dynamic_cast<const RDKit::AtomRingQuery *>(&query) && test.value < 0)
            test.op = Test<Property>::Op::NonZero;
    }
    return test;
}

// The test of a query atom's or bond's query. A part the graph cannot
// answer is taken as passed where that can only let more through (under an
// even number of negations) and as failed elsewhere, and the test is then
// no longer exact: it screens, and RDKit decides.
template<typename Property, typename Target>
Test<Property> testOf(const Queries::Query<int, Target, true> &query, const char *kindPrefix,
                      const std::map<std::string, Property> &known, bool negatedAbove, bool &exact)
{
    const std::string &description = query.getDescription();
    const std::string prefix(kindPrefix);
    const bool negated = query.getNegation();
    if (description == prefix + "And" || description == prefix + "Or") {
        Test<Property> test;
        test.op = description == prefix + "And" ? Test<Property>::Op::All : Test<Property>::Op::Any;
        test.negated = negated;
        for (auto child = query.beginChildren(); child != query.endChildren(); ++child)
            test.parts.push_back(testOf(**child, kindPrefix, known, negatedAbove != negated, exact));
        return test;
    }
    if (description == prefix + "Null") {
        Test<Property> test;
        test.negated = negated;
        return test;
    }
    if (std::optional<Test<Property>> test = equalityOf(query, known)) {
        test->negated = negated;
        return *test;
    }
    exact = false;
    Test<Property> passed;
    passed.negated = negatedAbove; // passes as a whole where nothing above negates it
    return passed;
}

// ---- The graph as the matcher reads it ----

struct GraphAtom {
    int element;
    int charge;
    int implicitHydrogens;
    int hydrogens;
    bool aromatic;
    int rings;
    int degree;
    int ringBonds;
};

struct Neighbour {
    std::uint8_t atom;
    std::uint8_t bond; // type and ring flag, as stored
};

// The graph unpacked, with each atom's neighbours; kept per thread so that
// a match allocates nothing. The atoms are read first: most molecules fail
// a query on them alone.
struct Unpacked {
    std::size_t atoms = 0;
    std::size_t bonds = 0;
    const std::uint8_t *bondBytes = nullptr;
    std::array<GraphAtom, kMostAtoms> atom{};
    std::array<std::uint32_t, kMostAtoms> word{}; // each atom's bytes as stored
    std::array<std::uint16_t, kMostAtoms + 1> first{}; // where each atom's neighbours start
    std::array<Neighbour, 2 * kMostAtoms> neighbour{};

    bool readAtoms(std::string_view graph)
    {
        if (graph.size() < 2)
            return false;
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(graph.data());
        atoms = bytes[0];
        bonds = bytes[1];
        if (graph.size() != 2 + atoms * kAtomBytes + bonds * kBondBytes)
            return false;
        const std::uint8_t *at = bytes + 2;
        for (std::size_t i = 0; i < atoms; ++i, at += kAtomBytes) {
            std::memcpy(&word[i], at, kAtomBytes);
            atom[i] = {at[0], static_cast<std::int8_t>(at[1]), at[2] & 0x0f, at[2] >> 4, (at[3] & 1) != 0, at[3] >> 1,
                       0, 0};
        }
        bondBytes = at;
        return true;
    }

    bool readBonds()
    {
        const std::uint8_t *at = bondBytes;
        for (std::size_t b = 0; b < bonds; ++b, at += kBondBytes) {
            if (at[0] >= atoms || at[1] >= atoms)
                return false;
            for (int end = 0; end < 2; ++end) {
                GraphAtom &a = atom[at[end]];
                ++a.degree;
                a.ringBonds += (at[2] & kRingBond) ? 1 : 0;
            }
        }
        first[0] = 0;
        for (std::size_t i = 0; i < atoms; ++i)
            first[i + 1] = static_cast<std::uint16_t>(first[i] + atom[i].degree);
        std::array<std::uint16_t, kMostAtoms> filled{};
        const std::uint8_t *bondAt = bondBytes;
        for (std::size_t b = 0; b < bonds; ++b, bondAt += kBondBytes) {
            const std::uint8_t a = bondAt[0];
            const std::uint8_t z = bondAt[1];
            neighbour[first[a] + filled[a]++] = {z, bondAt[2]};
            neighbour[first[z] + filled[z]++] = {a, bondAt[2]};
        }
        return true;
    }
};

int valueOf(AtomProperty property, const GraphAtom &atom)
{
    switch (property) {
    case AtomProperty::Type:
        return atom.element + (atom.aromatic ? 1000 : 0);
    case AtomProperty::Element:
        return atom.element;
    case AtomProperty::Charge:
        return atom.charge;
    case AtomProperty::NegativeCharge:
        return -atom.charge;
    case AtomProperty::Hydrogens:
        return atom.hydrogens;
    case AtomProperty::ImplicitHydrogens:
        return atom.implicitHydrogens;
    case AtomProperty::HasImplicitHydrogens:
        return atom.implicitHydrogens > 0 ? 1 : 0;
    case AtomProperty::TotalDegree:
        return atom.implicitHydrogens + atom.degree;
    case AtomProperty::Degree:
        return atom.degree;
    case AtomProperty::Aromatic:
        return atom.aromatic ? 1 : 0;
    case AtomProperty::Aliphatic:
        return atom.aromatic ? 0 : 1;
    case AtomProperty::InRing:
        return atom.rings > 0 ? 1 : 0;
    case AtomProperty::Rings:
        return atom.rings;
    case AtomProperty::RingBonds:
        return atom.ringBonds;
    }
    return 0;
}

int valueOf(BondProperty property, std::uint8_t bond)
{
    const auto type = static_cast<RDKit::Bond::BondType>(bond & ~kRingBond);
    const bool single = type == RDKit::Bond::SINGLE;
    const bool twofold = type == RDKit::Bond::DOUBLE;
    const bool aromatic = type == RDKit::Bond::AROMATIC;
    switch (property) {
    case BondProperty::Order:
        return static_cast<int>(type);
    case BondProperty::SingleOrAromatic:
        return single || aromatic;
    case BondProperty::DoubleOrAromatic:
        return twofold || aromatic;
    case BondProperty::SingleOrDouble:
        return single || twofold;
    case BondProperty::SingleOrDoubleOrAromatic:
        return single || twofold || aromatic;
    case BondProperty::InRing:
        return (bond & kRingBond) ? 1 : 0;
    }
    return 0;
}

template<typename Property, typename Subject>
bool passes(const Test<Property> &test, const Subject &subject)
{
    bool result = true;
    switch (test.op) {
    case Test<Property>::Op::All:
        result = std::all_of(test.parts.begin(), test.parts.end(),
                             [&subject](const Test<Property> &part) { return passes(part, subject); });
        break;
    case Test<Property>::Op::Any:
        result = std::any_of(test.parts.begin(), test.parts.end(),
                             [&subject](const Test<Property> &part) { return passes(part, subject); });
        break;
    case Test<Property>::Op::Always:
        break;
    case Test<Property>::Op::Equals:
        result = valueOf(test.property, subject) == test.value;
        break;
    case Test<Property>::Op::NonZero:
        result = valueOf(test.property, subject) != 0;
        break;
    }
    return result != test.negated;
}

// A set of the graph's atoms.
using AtomSet = std::array<std::uint64_t, (kMostAtoms + 63) / 64>;

bool holds(const AtomSet &set, std::size_t atom)
{
    return (set[atom / 64] >> (atom % 64)) & 1;
}

void flip(AtomSet &set, std::size_t atom)
{
    set[atom / 64] ^= std::uint64_t{1} << (atom % 64);
}

} // namespace

// The query's atoms in the order they are matched: each after a neighbour
// matched before it where it has one, so that it is sought among that
// atom's neighbours only; the bonds to the other atoms matched before it
// are then checked.
struct GraphQuery::Plan {
    struct Step {
        std::size_t test = 0;        // index into the distinct atom tests
        int from = -1;               // the step whose atom this one neighbours, or -1
        std::size_t fromBond = 0;    // index into the bond tests
        std::vector<std::pair<int, std::size_t>> closures; // earlier steps bonded to this one, and the bond's test
    };
    std::vector<AtomTest> atomTests; // distinct: many query atoms share one
    bool atomTestsReadBonds = false; // whether they ask for degrees or ring bonds, which the bonds tell
    std::vector<BondTest> bondTests;
    std::vector<Step> steps;
    bool exact = true; // false when the tests only screen for RDKit
    std::uint64_t id = 0; // one for each plan ever made, for the memo of its tests
};

namespace {

// A query atom matched early keeps the search narrow: one that is not a
// plain carbon, then one with many bonds.
int rarity(const AtomTest &test, unsigned int degree)
{
    const bool carbon = test.op == AtomTest::Op::Equals && !test.negated &&
                        (test.property == AtomProperty::Type || test.property == AtomProperty::Element) &&
                        (test.value == 6 || test.value == 1006);
    const bool anything = test.op == AtomTest::Op::Always;
    return (anything ? 0 : carbon ? 100 : 200) + static_cast<int>(degree);
}

bool readsBonds(const AtomTest &test)
{
    const bool fromBonds = test.op == AtomTest::Op::Equals || test.op == AtomTest::Op::NonZero
                               ? test.property == AtomProperty::Degree || test.property == AtomProperty::TotalDegree ||
                                     test.property == AtomProperty::RingBonds
                               : false;
    return fromBonds || std::any_of(test.parts.begin(), test.parts.end(), readsBonds);
}

std::size_t indexOfTest(std::vector<AtomTest> &tests, AtomTest test)
{
    const auto found = std::find(tests.begin(), tests.end(), test);
    if (found != tests.end())
        return static_cast<std::size_t>(found - tests.begin());
    tests.push_back(std::move(test));
    return tests.size() - 1;
}

// Which atom tests an atom of a kind passes, for the plan that asked last:
// a thread's memo, each entry keyed by the plan and the atom's stored bytes
// (with its degree and ring bonds when the tests read them).
struct TestMemo {
    static constexpr int kBits = 10;
    struct Entry {
        std::uint64_t plan = 0; // no plan has the id 0
        std::uint64_t key = 0;
        std::uint64_t passed = 0;
    };
    std::array<Entry, std::size_t{1} << kBits> entries{};
};

struct Matcher {
    const GraphQuery::Plan &plan;
    Unpacked &graph;
    std::vector<AtomSet> &fits;        // per distinct atom test, the graph atoms that pass it
    std::vector<std::uint8_t> &placed; // the graph atom of each step so far
    TestMemo &memo;
    const std::function<bool()> &goOn;
    AtomSet used{};
    std::size_t steps = 0;
    bool gaveUp = false;

    std::optional<std::uint8_t> bondBetween(std::size_t a, std::size_t z) const
    {
        for (std::size_t i = graph.first[a]; i < graph.first[a + 1]; ++i)
            if (graph.neighbour[i].atom == z)
                return graph.neighbour[i].bond;
        return std::nullopt;
    }

    bool closesRings(const GraphQuery::Plan::Step &step, std::size_t atom) const
    {
        for (const auto &[earlier, test] : step.closures) {
            const std::optional<std::uint8_t> bond = bondBetween(atom, placed[static_cast<std::size_t>(earlier)]);
            if (!bond || !passes(plan.bondTests[test], *bond))
                return false;
        }
        return true;
    }

    bool tryAtom(std::size_t step, std::size_t atom)
    {
        const GraphQuery::Plan::Step &s = plan.steps[step];
        if (holds(used, atom) || !holds(fits[s.test], atom) || !closesRings(s, atom))
            return false;
        placed[step] = static_cast<std::uint8_t>(atom);
        flip(used, atom);
        const bool found = extend(step + 1);
        flip(used, atom);
        return found;
    }

    bool extend(std::size_t step)
    {
        if (step == plan.steps.size())
            return true;
        if (gaveUp || ((++steps % kStepsBetweenAsking) == 0 && !goOn())) {
            gaveUp = true;
            return false;
        }
        const GraphQuery::Plan::Step &s = plan.steps[step];
        if (s.from < 0) {
            for (std::size_t atom = 0; atom < graph.atoms; ++atom)
                if (tryAtom(step, atom))
                    return true;
            return false;
        }
        const std::size_t from = placed[static_cast<std::size_t>(s.from)];
        for (std::size_t i = graph.first[from]; i < graph.first[from + 1]; ++i) {
            const Neighbour &next = graph.neighbour[i];
            if (passes(plan.bondTests[s.fromBond], next.bond) && tryAtom(step, next.atom))
                return true;
        }
        return false;
    }

    // The atom tests each atom passes, as bits, from the memo where it has
    // them: the same few kinds of atom make up most molecules.
    std::uint64_t testsPassedBy(std::size_t atom)
    {
        std::uint64_t key = graph.word[atom];
        if (plan.atomTestsReadBonds)
            key |= static_cast<std::uint64_t>(graph.atom[atom].degree) << 32 |
                   static_cast<std::uint64_t>(graph.atom[atom].ringBonds) << 40;
        TestMemo::Entry &entry = memo.entries[(key * 0x9E3779B97F4A7C15ULL) >> (64 - TestMemo::kBits)];
        if (entry.plan != plan.id || entry.key != key) {
            entry = {plan.id, key, 0};
            for (std::size_t t = 0; t < plan.atomTests.size(); ++t)
                if (passes(plan.atomTests[t], graph.atom[atom]))
                    entry.passed |= std::uint64_t{1} << t;
        }
        return entry.passed;
    }

    // The graph atoms that pass each atom test; false when a test has none.
    bool fitAtoms()
    {
        const std::size_t tests = plan.atomTests.size();
        fits.assign(tests, AtomSet{});
        if (tests > 64) {
            for (std::size_t t = 0; t < tests; ++t) {
                for (std::size_t atom = 0; atom < graph.atoms; ++atom)
                    if (passes(plan.atomTests[t], graph.atom[atom]))
                        flip(fits[t], atom);
                if (fits[t] == AtomSet{})
                    return false;
            }
            return true;
        }
        std::uint64_t passedAny = 0;
        for (std::size_t atom = 0; atom < graph.atoms; ++atom) {
            const std::uint64_t passed = testsPassedBy(atom);
            passedAny |= passed;
            for (std::uint64_t rest = passed; rest != 0; rest &= rest - 1)
                flip(fits[static_cast<std::size_t>(std::countr_zero(rest))], atom);
        }
        return passedAny == (tests == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << tests) - 1);
    }

    // Nothing when the graph's bonds do not read.
    std::optional<bool> run()
    {
        if (plan.steps.size() > graph.atoms)
            return false;
        if (plan.atomTestsReadBonds && !graph.readBonds())
            return std::nullopt;
        if (!fitAtoms())
            return false;
        if (!plan.atomTestsReadBonds && !graph.readBonds())
            return std::nullopt;
        placed.assign(plan.steps.size(), 0);
        return extend(0);
    }
};

} // namespace

GraphQuery::GraphQuery(std::unique_ptr<Plan> plan) : m_plan(std::move(plan)) {}

GraphQuery::~GraphQuery() = default;

std::unique_ptr<const GraphQuery> GraphQuery::of(const RDKit::ROMol &query)
{
    static std::atomic<std::uint64_t> plansMade{0};
    auto plan = std::make_unique<Plan>();
    plan->id = ++plansMade;
    const unsigned int atoms = query.getNumAtoms();
    std::vector<std::size_t> atomTest(atoms);
    for (const RDKit::Atom *atom : query.atoms()) {
        if (!atom->hasQuery())
            return nullptr;
        AtomTest test = testOf(*static_cast<const RDKit::QueryAtom *>(atom)->getQuery(), "Atom", atomProperties(),
                               false, plan->exact);
        plan->atomTestsReadBonds = plan->atomTestsReadBonds || readsBonds(test);
        atomTest[atom->getIdx()] = indexOfTest(plan->atomTests, std::move(test));
    }
    for (const RDKit::Bond *bond : query.bonds()) {
        if (!bond->hasQuery())
            return nullptr;
        plan->bondTests.push_back(testOf(*static_cast<const RDKit::QueryBond *>(bond)->getQuery(), "Bond",
                                         bondProperties(), false, plan->exact));
    }
    // The order of matching: greedily the rarest atom bonded to those
    // placed, or the rarest of all when none is.
    std::vector<int> stepOf(atoms, -1);
    for (unsigned int placed = 0; placed < atoms; ++placed) {
        int best = -1;
        int bestScore = -1;
        for (unsigned int i = 0; i < atoms; ++i) {
            if (stepOf[i] >= 0)
                continue;
            const RDKit::Atom *atom = query.getAtomWithIdx(i);
            bool bonded = false;
            for (const RDKit::Bond *bond : query.atomBonds(atom))
                bonded = bonded || stepOf[bond->getOtherAtomIdx(i)] >= 0;
            const int score = (bonded ? 1000 : 0) + rarity(plan->atomTests[atomTest[i]], atom->getDegree());
            if (score > bestScore) {
                best = static_cast<int>(i);
                bestScore = score;
            }
        }
        Plan::Step step;
        step.test = atomTest[static_cast<std::size_t>(best)];
        for (const RDKit::Bond *bond : query.atomBonds(query.getAtomWithIdx(static_cast<unsigned int>(best)))) {
            const int earlier = stepOf[bond->getOtherAtomIdx(static_cast<unsigned int>(best))];
            if (earlier < 0)
                continue;
            if (step.from < 0) {
                step.from = earlier;
                step.fromBond = bond->getIdx();
            } else {
                step.closures.emplace_back(earlier, bond->getIdx());
            }
        }
        stepOf[static_cast<std::size_t>(best)] = static_cast<int>(placed);
        plan->steps.push_back(std::move(step));
    }
    return std::unique_ptr<const GraphQuery>(new GraphQuery(std::move(plan)));
}

bool GraphQuery::exact() const
{
    return m_plan->exact;
}

std::optional<bool> GraphQuery::matches(std::string_view graph, const std::function<bool()> &goOn) const
{
    thread_local Unpacked unpacked;
    thread_local std::vector<AtomSet> fits;
    thread_local std::vector<std::uint8_t> placed;
    thread_local TestMemo memo;
    if (!unpacked.readAtoms(graph))
        return std::nullopt;
    return Matcher{*m_plan, unpacked, fits, placed, memo, goOn}.run();
}

std::string graphOf(const RDKit::ROMol &molecule)
{
    const RDKit::RingInfo &rings = *molecule.getRingInfo();
    if (molecule.getNumAtoms() > kMostAtoms || molecule.getNumBonds() > kMostAtoms || !rings.isInitialized())
        return {};
    std::string graph;
    graph.reserve(2 + molecule.getNumAtoms() * kAtomBytes + molecule.getNumBonds() * kBondBytes);
    graph += static_cast<char>(molecule.getNumAtoms());
    graph += static_cast<char>(molecule.getNumBonds());
    for (const RDKit::Atom *atom : molecule.atoms()) {
        const int ringCount = static_cast<int>(rings.numAtomRings(atom->getIdx()));
        const int element = atom->getAtomicNum();
        const int charge = atom->getFormalCharge();
        const unsigned int implicitHydrogens = atom->getTotalNumHs(false);
        const unsigned int hydrogens = atom->getTotalNumHs(true);
        if (element > 255 || charge < -128 || charge > 127 || hydrogens > kMostHydrogens ||
            implicitHydrogens > kMostHydrogens || ringCount > kMostRings)
            return {};
        graph += static_cast<char>(element);
        graph += static_cast<char>(static_cast<std::int8_t>(charge));
        graph += static_cast<char>(implicitHydrogens | (hydrogens << 4));
        graph += static_cast<char>((ringCount << 1) | (atom->getIsAromatic() ? 1 : 0));
    }
    for (const RDKit::Bond *bond : molecule.bonds()) {
        const int type = static_cast<int>(bond->getBondType());
        if (type >= kRingBond)
            return {};
        graph += static_cast<char>(bond->getBeginAtomIdx());
        graph += static_cast<char>(bond->getEndAtomIdx());
        graph += static_cast<char>(type | (rings.numBondRings(bond->getIdx()) > 0 ? kRingBond : 0));
    }
    return graph;
}

} // namespace vialdex::structures
