#pragma once

#include <QString>

namespace vialdex {

// Whether a CAS Registry Number ("58-08-2") is written in its form (two to
// seven digits, two, one) with the right check digit: the digits before it,
// weighted 1, 2, 3... from the right, summed modulo 10.
bool isValidCasNumber(const QString &text);
// Whether an EC number ("200-362-1") is written in its form (three digits,
// three, one) with the right check digit: the first six digits weighted 1 to
// 6 from the left, summed modulo 11 (a sum giving 10 is never issued).
bool isValidEcNumber(const QString &text);

} // namespace vialdex
