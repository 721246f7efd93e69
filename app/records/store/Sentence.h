#pragma once

#include <QString>

namespace vialdex {

// A text as a sentence, with a capital letter and its closing full stop: a
// reason handed on from the system (a file's errorString, a strerror text)
// or worded to follow a colon must not stand in a message as a bare error
// string.
inline QString asSentence(const QString &text)
{
    QString sentence = text.trimmed();
    if (sentence.isEmpty())
        return sentence;
    sentence[0] = sentence.at(0).toUpper();
    if (!sentence.endsWith(QLatin1Char('.')) && !sentence.endsWith(QLatin1Char('!'))
        && !sentence.endsWith(QLatin1Char('?')))
        sentence += QLatin1Char('.');
    return sentence;
}

} // namespace vialdex
