#pragma once

namespace vialdex {

// Whether this build is the one that a package installs (the build option
// VIALDEX_INSTALLED_BUILD): its program folder belongs to the package
// manager, which also brings newer versions.
bool installedByPackage();

} // namespace vialdex
