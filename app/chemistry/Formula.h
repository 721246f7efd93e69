#pragma once

#include <QString>
#include <QStringView>

#include <map>
#include <optional>

namespace vialdex::chemistry {

// What a molecular formula says: how many atoms of each element, and the net
// charge.
struct ElementCounts {
    std::map<QString, int> atoms;
    int charge = 0;

    bool operator==(const ElementCounts &) const = default;
};

// Reads a formula as chemists write it: element symbols with counts in any
// order ("C2H4O2", "CH3COOH"), groups in parentheses or brackets with a
// count ("Ca(OH)2"), hydrates after a dot ("CuSO4.5H2O", also with "·" or
// "*"), subscript digits, and a trailing charge as RDKit writes it ("+",
// "-2"). Blanks are ignored. Nothing when the text is no such formula.
std::optional<ElementCounts> readFormula(QStringView text);

// The formula in Hill order: carbon first, then hydrogen, then the other
// elements alphabetically; without carbon every element alphabetically,
// hydrogen among them ("CuH10O9S"). A count of one is not written; the
// charge follows as RDKit writes it ("H4N+", "O4S-2").
QString hillFormula(const ElementCounts &counts);

// Whether a formula written by hand says the same as the one computed from
// the SMILES code. A text that is no formula says something else.
bool sameFormula(QStringView written, QStringView computed);

// A molecular weight as the program writes it: two decimals, a point.
QString weightText(double weight);

// Reads a written weight: a number with a decimal point or comma, optionally
// followed by "g/mol". Nothing when the text is no such number.
std::optional<double> readWeight(QStringView text);

// Whether a written weight agrees with the computed one: within 0.05 (tables
// of atomic weights differ in the second decimal), or within half a unit of
// its last written digit when it is written with fewer decimals.
bool sameWeight(QStringView written, double computed);

} // namespace vialdex::chemistry
