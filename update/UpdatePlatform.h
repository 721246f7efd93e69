#pragma once

#include "platform/Platform.h"

#include <memory>

namespace vialdex {

// The platform layer of the Update program; programTitle is the caption of
// its message boxes that have none of their own.
std::unique_ptr<Platform> updatePlatform(const QString &programTitle);

} // namespace vialdex
