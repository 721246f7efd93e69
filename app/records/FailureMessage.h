#pragma once

#include "Captions.h"

#include "Platform.h"

namespace vialdex {

// How a command tells that it failed: caption "Vialdex", OK, the critical
// icon, and a text that says what did not happen and why.
inline MessageBoxRequest failureMessage(const QString &text)
{
    return {text, kVialdexCaption, MessageButtons::Ok, MessageIcon::Critical};
}

// The same with what did not happen, a blank line, and why.
inline MessageBoxRequest failureMessage(const QString &whatFailed, const QString &reason)
{
    return failureMessage(whatFailed + QStringLiteral("\n\n") + reason);
}

} // namespace vialdex
