#pragma once

#include "app/records/Captions.h"
#include "app/records/store/Sentence.h"
#include "platform/Platform.h"

namespace vialdex {

// How a command tells that it failed: caption "Vialdex", OK, the critical
// icon, and a text that says what did not happen and why, each part a
// sentence of its own.
inline MessageBoxRequest failureMessage(const QString &text)
{
    return {asSentence(text), kVialdexCaption, MessageButtons::Ok, MessageIcon::Critical};
}

// The same with what did not happen, a blank line, and why.
inline MessageBoxRequest failureMessage(const QString &whatFailed, const QString &reason)
{
    return failureMessage(asSentence(whatFailed) + QStringLiteral("\n\n") + asSentence(reason));
}

} // namespace vialdex
