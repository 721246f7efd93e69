#pragma once

#include "Captions.h"

#include "Platform.h"

namespace vialdex {

// How a command tells that it failed: what did not happen, a blank line, and
// why; caption "Vialdex", OK, the critical icon.
inline MessageBoxRequest failureMessage(const QString &whatFailed, const QString &reason)
{
    return {whatFailed + QStringLiteral("\n\n") + reason, kVialdexCaption, MessageButtons::Ok, MessageIcon::Critical};
}

} // namespace vialdex
