#pragma once

#include <QString>

namespace vialdex {

// The form in which the record store compares and orders text: trailing
// blanks dropped, letter case folded (for every script, not only ASCII).
// Two values match in a find exactly when their keys are equal, and the
// A to Z order is the order of the keys' UTF-8 bytes.
QString textKey(const QString &text);

} // namespace vialdex
