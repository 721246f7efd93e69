/*
 * Builds the QtPlatform behind Update's messages and program start; the caller owns it.
 */
#include "update/UpdatePlatform.h"

#include "platform/QtPlatform.h"

namespace vialdex {

std::unique_ptr<Platform> updatePlatform(const QString &programTitle)
{
    return std::make_unique<QtPlatform>(programTitle);
}

} // namespace vialdex
