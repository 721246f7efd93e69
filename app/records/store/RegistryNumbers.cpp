/*
 * Checks registry numbers in two steps: a pattern fixes the form, then the digits without hyphens
 * give a weighted sum to compare with the last digit.
 */
#include "app/records/store/RegistryNumbers.h"

#include <QRegularExpression>

namespace vialdex {

namespace {

QString digitsOf(const QString &text)
{
    QString digits = text;
    digits.remove(u'-');
    return digits;
}

} // namespace

bool isValidCasNumber(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{2,7}-\\d{2}-\\d$"));
    if (!form.match(text).hasMatch())
        return false;
    const QString digits = digitsOf(text);
    int sum = 0;
    // For 58-08-2 the sum is 8*1 + 0*2 + 8*3 + 5*4 = 52, and 52 % 10 gives the last digit, 2.
    for (qsizetype i = digits.size() - 2, weight = 1; i >= 0; --i, ++weight)
        sum += digits[i].digitValue() * static_cast<int>(weight);
    return sum % 10 == digits.back().digitValue();
}

bool isValidEcNumber(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{3}-\\d{3}-\\d$"));
    if (!form.match(text).hasMatch())
        return false;
    const QString digits = digitsOf(text);
    int sum = 0;
    for (int i = 0; i < 6; ++i)
        sum += digits[i].digitValue() * (i + 1);
    // For 200-362-1 the sum is 56, and 56 % 11 = 1; a remainder of 10 equals no digit, so it is
    // refused.
    return sum % 11 == digits.back().digitValue();
}

} // namespace vialdex
