/*
 * Measures a SMILES code in one pass over its characters and words the first limit it breaks as a
 * sentence. beyondLimits checks the length first, so writtenSize never walks over more than
 * maxLength characters, and then compares the tallies with the atom, ring and branch limits in
 * that order. Unbalanced brackets or parentheses are not reported here.
 */
#include "app/chemistry/SmilesLimits.h"

#include <algorithm>

namespace vialdex::chemistry {

namespace {

struct WrittenSize {
    int atoms = 0;
    int ringLabels = 0; // each ring closure is written twice
    int branchDepth = 0;
};

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Counts atoms, ring-closure labels and branch depth of the code proper: up
// to the first blank, after which CXSMILES extensions or a name may follow.
WrittenSize writtenSize(QStringView smiles)
{
    WrittenSize size;
    int depth = 0;
    for (qsizetype i = 0; i < smiles.size(); ++i) {
        const QChar c = smiles[i];
        if (c.isSpace())
            break;
        if (c == QLatin1Char('[')) {
            ++size.atoms; // a bracket atom, whatever it holds
            // Stops just before the closing bracket, which the next round passes over uncounted,
            // so "[NH4+]" is one atom. Without a closing bracket the rest of the code is
            // swallowed.
            while (i + 1 < smiles.size() && smiles[i + 1] != QLatin1Char(']'))
                ++i;
        } else if (c == QLatin1Char('(')) {
            // Keeps the deepest point reached, not the final depth: "C(C(C)C)C" gives 2.
            size.branchDepth = std::max(size.branchDepth, ++depth);
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (isDigit(c)) {
            ++size.ringLabels;
        } else if (c == QLatin1Char('%')) {
            ++size.ringLabels; // %nn or %(n...): the label is skipped
            if (i + 1 < smiles.size() && smiles[i + 1] == QLatin1Char('(')) {
                while (i + 1 < smiles.size() && smiles[i] != QLatin1Char(')'))
                    ++i;
            } else {
                // At most two digits belong to the label: "%123" counts as label 12 and then label
                // 3.
                for (int digits = 0; digits < 2 && i + 1 < smiles.size() && isDigit(smiles[i + 1]); ++digits)
                    ++i;
            }
        } else if (c.isLetter() || c == QLatin1Char('*')) {
            // The l of Cl and the r of Br belong to the atom already counted: "CCl" is two atoms.
            const bool secondLetter = (c == QLatin1Char('l') && i > 0 && smiles[i - 1] == QLatin1Char('C'))
                                      || (c == QLatin1Char('r') && i > 0 && smiles[i - 1] == QLatin1Char('B'));
            if (!secondLetter)
                ++size.atoms;
        }
    }
    return size;
}

} // namespace

std::optional<QString> beyondLimits(QStringView smiles, const SmilesLimits &limits)
{
    if (smiles.size() > limits.maxLength)
        return QStringLiteral("The SMILES code has more than %1 characters.").arg(limits.maxLength);
    const WrittenSize size = writtenSize(smiles);
    if (size.atoms > limits.maxAtoms)
        return QStringLiteral("The SMILES code has more than %1 atoms.").arg(limits.maxAtoms);
    // With a limit of 60 rings, 120 labels pass and 121 are refused.
    if (size.ringLabels > 2 * limits.maxRings)
        return QStringLiteral("The SMILES code has more than %1 rings.").arg(limits.maxRings);
    if (size.branchDepth > limits.maxBranchDepth)
        return QStringLiteral("The SMILES code has branches nested more than %1 deep.").arg(limits.maxBranchDepth);
    return std::nullopt;
}

} // namespace vialdex::chemistry
