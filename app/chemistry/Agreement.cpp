/*
 * Compares a record's written formula and weight with the SMILES values; text of blanks alone
 * counts as agreeing, and the note is filled in even when both agree.
 */
#include "app/chemistry/Agreement.h"

#include "app/chemistry/Formula.h"

namespace vialdex::chemistry {

Agreement agreementWith(const SmilesFacts &facts, const QString &formula, const QString &weight)
{
    return {formula.trimmed().isEmpty() || sameFormula(formula, facts.formula),
            weight.trimmed().isEmpty() || sameWeight(weight, facts.weight), smilesGivesNote(facts)};
}

QString smilesGivesNote(const SmilesFacts &facts)
{
    return QStringLiteral("The SMILES gives %1, %2").arg(facts.formula, weightText(facts.weight));
}

} // namespace vialdex::chemistry
