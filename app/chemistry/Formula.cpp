/*
 * Reads formulas and weights as people write them and compares them with computed ones.
 * readFormula first removes blanks and turns subscripts into plain digits, then a FormulaReader
 * moves through the text with one position, m_at, so a reader serves for a single read.
 * sameFormula compares the element counts and charge of both sides, so the order and grouping of
 * the symbols make no difference. sameWeight takes its tolerance from the number of decimals
 * written.
 */
#include "app/chemistry/Formula.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstdlib>

namespace vialdex::chemistry {

namespace {

// Fits in the int in which ElementCounts keeps a count, so add can narrow a total once it has been
// checked.
constexpr qint64 kMostAtoms = 1000000000;
constexpr int kDeepestGroup = 16;

// A recursive reader over the formula with blanks removed and subscript
// digits made plain.
class FormulaReader {
public:
    explicit FormulaReader(QString text) : m_text(std::move(text)) {}

    std::optional<ElementCounts> read()
    {
        ElementCounts counts;
        // A number in front is read only after a separator: "CuSO4.5H2O" gives 5 as the multiplier
        // of H2O, hence H 10 and O 4 + 5 = 9, while "2H2O" is refused.
        if (!readPart(counts.atoms, 1))
            return std::nullopt;
        while (atSeparator()) {
            ++m_at;
            const int multiplier = readCount(1);
            if (!readPart(counts.atoms, multiplier))
                return std::nullopt;
        }
        readCharge(counts.charge);
        // The parts stop at the first character they cannot use without reporting it; this test is
        // what refuses text with something left over, such as "H2O)".
        if (m_at != m_text.size())
            return std::nullopt;
        return counts;
    }

private:
    QChar peek(qsizetype ahead = 0) const
    {
        // Past the end this gives a null character, which is no letter, digit, bracket or sign, so
        // the loops stop there without a test of their own.
        return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : QChar();
    }
    bool atSeparator() const
    {
        const QChar c = peek();
        return c == QLatin1Char('.') || c == QLatin1Char('*') || c == QChar(0x00B7) || c == QChar(0x2022);
    }
    static bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

    int readCount(int absent)
    {
        if (!isDigit(peek()))
            return absent;
        int count = 0;
        // Stops once the count has seven digits, at most 9999999, so the int cannot overflow. A
        // further digit stays unread, and the whole text is then refused.
        while (isDigit(peek()) && count < 1000000)
            count = count * 10 + (m_text[m_at++].unicode() - '0');
        return count;
    }

    // Adds n atoms of an element; false when the count grows beyond any
    // real formula (which also keeps the sums from overflowing).
    static bool add(std::map<QString, int> &atoms, const QString &symbol, qint64 n)
    {
        const qint64 total = atoms[symbol] + n;
        if (n > kMostAtoms || total > kMostAtoms)
            return false;
        atoms[symbol] = static_cast<int>(total);
        return true;
    }

    // Element symbols and groups, each count multiplied by multiplier; at
    // least one of them. Groups nest at most kDeepestGroup deep: a formula
    // stored by other means may be any text.
    bool readPart(std::map<QString, int> &atoms, int multiplier, int depth = 0)
    {
        bool any = false;
        for (;;) {
            const QChar c = peek();
            // isUpper also accepts capitals of other alphabets, hence the limit to ASCII. A small
            // letter belongs to the symbol before it: "CO" is two elements, "Co" one.
            if (c.isUpper() && c.unicode() < 128) {
                QString symbol(c);
                ++m_at;
                if (peek().isLower() && peek().unicode() < 128)
                    symbol += m_text[m_at++];
                if (!add(atoms, symbol, qint64(readCount(1)) * multiplier))
                    return false;
            } else if ((c == QLatin1Char('(') || c == QLatin1Char('[')) && depth < kDeepestGroup) {
                const QChar close = c == QLatin1Char('(') ? QLatin1Char(')') : QLatin1Char(']');
                ++m_at;
                std::map<QString, int> group;
                // The group is counted by itself with multiplier 1, because its own count comes
                // only after the closing bracket. In "Ca(OH)2" the group holds O 1 and H 1, which
                // the 2 turns into two of each; the outer multiplier is applied once, in the loop
                // below.
                if (!readPart(group, 1, depth + 1) || peek() != close)
                    return false;
                ++m_at;
                const int count = readCount(1);
                for (const auto &[symbol, n] : group) {
                    const qint64 inGroups = qint64(n) * count;
                    // The first product is checked before it is multiplied again: at most
                    // 1000000000 times 9999999 stays well within 64 bits.
                    if (inGroups > kMostAtoms || !add(atoms, symbol, inGroups * multiplier))
                        return false;
                }
            } else {
                // Brackets nested too deep also end up here; the group around them then misses its
                // closing bracket and the text is refused.
                return any;
            }
            any = true;
        }
    }

    // A trailing charge as RDKit writes it: "+", "-", "+2", "-3"; none is
    // charge 0.
    void readCharge(int &charge)
    {
        const QChar sign = peek();
        if (sign != QLatin1Char('+') && sign != QLatin1Char('-'))
            return;
        ++m_at;
        const int size = readCount(1);
        charge = sign == QLatin1Char('+') ? size : -size;
    }

    QString m_text;
    qsizetype m_at = 0;
};

QString plainFormulaText(QStringView text)
{
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        if (c.unicode() >= 0x2080 && c.unicode() <= 0x2089) // subscript digits
            plain += QChar(u'0' + (c.unicode() - 0x2080));
        else
            plain += c;
    }
    return plain;
}

} // namespace

std::optional<ElementCounts> readFormula(QStringView text)
{
    return FormulaReader(plainFormulaText(text)).read();
}

QString hillFormula(const ElementCounts &counts)
{
    const auto written = [&counts](const QString &symbol) {
        const int n = counts.atoms.at(symbol);
        return n == 1 ? symbol : symbol + QString::number(n);
    };
    const QString carbon = QStringLiteral("C"), hydrogen = QStringLiteral("H");
    const bool organic = counts.atoms.contains(carbon);
    QString formula;
    if (organic) {
        formula += written(carbon);
        if (counts.atoms.contains(hydrogen))
            formula += written(hydrogen);
    }
    for (const auto &[symbol, n] : counts.atoms) // std::map: alphabetical
        if (!organic || (symbol != carbon && symbol != hydrogen))
            formula += written(symbol);
    if (counts.charge != 0) {
        formula += counts.charge > 0 ? QLatin1Char('+') : QLatin1Char('-');
        if (std::abs(counts.charge) > 1)
            formula += QString::number(std::abs(counts.charge));
    }
    return formula;
}

bool sameFormula(QStringView written, QStringView computed)
{
    const std::optional<ElementCounts> a = readFormula(written);
    // Two empty optionals compare equal, so without the first test two unreadable texts would
    // count as the same formula.
    return a && a == readFormula(computed);
}

QString weightText(double weight)
{
    return QString::number(weight, 'f', 2);
}

namespace {

const QRegularExpression &writtenWeight()
{
    // A comma is a decimal sign, not a thousands separator: "1,234" reads as 1.234.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d+)(?:[.,](\\d+))?\\s*(?:g\\s*/\\s*mol)?\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

} // namespace

std::optional<double> readWeight(QStringView text)
{
    const QRegularExpressionMatch match = writtenWeight().match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    // The added zero gives the number a decimal even when none was written: "60" becomes "60.0"
    // and "60,05" becomes "60.050".
    return QLocale::c().toDouble(match.captured(1) + QLatin1Char('.') + match.captured(2) + QLatin1Char('0'));
}

bool sameWeight(QStringView written, double computed)
{
    const QRegularExpressionMatch match = writtenWeight().match(written.toString());
    if (!match.hasMatch())
        return false;
    const double weight = *readWeight(written);
    // "180" has no decimals, so half a unit is 0.5 and 180.16 agrees; "180.16" gives 0.005, and
    // the floor of 0.05 applies. The tiny addition below keeps rounding in the double from
    // deciding a case right at the limit.
    const double halfUnit = 0.5 * std::pow(10.0, -static_cast<double>(match.capturedLength(2)));
    return std::abs(weight - computed) <= std::max(0.05, halfUnit) + 1e-9;
}

} // namespace vialdex::chemistry
