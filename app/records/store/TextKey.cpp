/*
 * Turns text into its comparison key, so "NaCl  " becomes "nacl" and text of only spaces becomes
 * empty.
 */
#include "app/records/store/TextKey.h"

namespace vialdex {

QString textKey(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.first(end).toCaseFolded();
}

} // namespace vialdex
