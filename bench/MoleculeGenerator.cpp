#include "bench/MoleculeGenerator.h"

#include <array>

namespace vialdex::bench {

namespace {

// Ring closures are written with the digits 1 and 2; a fragment joined at
// depth d has them raised by 2d, so that nested rings never share a digit.
// A '*' marks where a substituent may hang, on an atom with a hydrogen.
constexpr std::array kScaffolds = {
    "c1cc*c*cc1",        "c1cc*c*cc1",       "c1cc*ncc1*",         "c1nc*ncc1*",     "c1c*csc1*",
    "c1c*coc1*",         "c1c*c[nH]c1*",     "c1nc*[nH]c1*",       "c1ccc2c*cccc2c1*", "c1cc2c*c[nH]c2cc1*",
    "c1ccc2ncc*cc2c1*",  "c1ccc2[nH]c*nc2c1", "C1CC*CC*C1",        "C1CN*CC*C1",     "C1CN*CCN1*",
    "C1COCCN1*",         "C1CC*CC1*",        "C1CC1*",             "C1CC*OC1",       "CC*C*",
    "OCC*N*",            "C*C(=O)N*",        "CC(C)*C*",           "c1cc*sn1",       "c1c*noc1*",
    "C1C*C(=O)N*C1=O",   "c1cc2OCOc2cc1*",   "C1CCN*C1",
};

// Common groups, then rare ones.
constexpr std::array kGroups = {
    "C",          "C",           "CC",          "C(C)C",        "F",           "Cl",         "Cl",
    "Br",         "O",           "OC",          "OC",           "N",           "N(C)C",      "C(=O)O",
    "C(=O)[O-]",  "C(=O)OC",     "C(=O)N",      "C#N",          "[N+](=O)[O-]", "[N+](C)(C)C", "S(=O)(=O)N",
    "S(=O)(=O)O", "C(F)(F)F",    "[C@@H](N)C(=O)O", "[C@H](O)C", "OC(=O)C",     "/C=C/C",     "C=O",
    "SC",         "CC[NH3+]",    "[NH3+]",      "P(=O)(O)O",    "OCC",         "NC(=O)C",    "C(=O)C",
};
constexpr std::array kRareGroups = {"I", "[Si](C)(C)C", "B(O)O", "[Se]C", "C(Cl)(Cl)Cl", "[S+](C)C", "N=[N+]=[N-]"};

constexpr std::array kLinkers = {"", "C", "CC", "C(=O)N", "NC(=O)", "O", "OC", "S(=O)(=O)N", "N", "C(=O)", "/C=C/"};

// The fragment's ring digits raised for its depth.
QString atDepth(const char *text, int depth)
{
    QString written;
    int brackets = 0;
    for (const char *c = text; *c; ++c) {
        if (*c == '[')
            ++brackets;
        else if (*c == ']')
            --brackets;
        if (brackets == 0 && *c >= '1' && *c <= '2')
            written += QChar(static_cast<char16_t>(*c + 2 * depth));
        else
            written += QLatin1Char(*c);
    }
    return written;
}

} // namespace

std::size_t MoleculeGenerator::pick(std::size_t count)
{
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_random);
}

bool MoleculeGenerator::chance(double probability)
{
    return std::bernoulli_distribution(probability)(m_random);
}

// The chance that a substituent at each depth is a linker and a further
// ring system: drug-like molecules have two or three ring systems, some
// four, and twenty-odd heavy atoms.
constexpr std::array kJoinChance = {0.85, 0.3, 0.1};

QString MoleculeGenerator::substituent(int depth)
{
    if (static_cast<std::size_t>(depth) < kJoinChance.size() && chance(kJoinChance[static_cast<std::size_t>(depth)]))
        return QString::fromLatin1(kLinkers[pick(kLinkers.size())]) + fragment(depth + 1);
    if (chance(0.01))
        return QString::fromLatin1(kRareGroups[pick(kRareGroups.size())]);
    return QString::fromLatin1(kGroups[pick(kGroups.size())]);
}

QString MoleculeGenerator::fragment(int depth)
{
    const QString scaffold = atDepth(kScaffolds[pick(kScaffolds.size())], depth);
    QString written;
    for (QChar c : scaffold) {
        if (c != QLatin1Char('*'))
            written += c;
        else if (chance(0.8))
            written += QLatin1Char('(') + substituent(depth) + QLatin1Char(')');
    }
    return written;
}

QString MoleculeGenerator::next()
{
    QString molecule = fragment(0);
    if (chance(0.02))
        molecule += QStringLiteral(".[Na+]"); // a salt now and then
    return molecule;
}

int atomsWritten(const QString &smiles)
{
    int atoms = 0;
    bool inBracket = false;
    for (qsizetype i = 0; i < smiles.size(); ++i) {
        const QChar c = smiles[i];
        if (c == QLatin1Char('[')) {
            inBracket = true;
            ++atoms;
        } else if (c == QLatin1Char(']')) {
            inBracket = false;
        } else if (!inBracket && c.isLetter()) {
            const bool secondLetter = (c == QLatin1Char('l') || c == QLatin1Char('r')) && i > 0
                                      && (smiles[i - 1] == QLatin1Char('C') || smiles[i - 1] == QLatin1Char('B'));
            if (!secondLetter)
                ++atoms;
        }
    }
    return atoms;
}

} // namespace vialdex::bench
