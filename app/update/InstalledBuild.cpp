/*
 * Answers from a build-time macro, so the result never changes at run time.
 */
#include "app/update/InstalledBuild.h"

namespace vialdex {

bool installedByPackage()
{
    return VIALDEX_INSTALLED_BUILD;
}

} // namespace vialdex
