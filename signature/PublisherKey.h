#pragma once

#include "signature/Signature.h"

#include <optional>

namespace vialdex {

// The key of the publisher whose installers this build accepts, set when the
// program is built (VIALDEX_PUBLISHER_KEY). Nothing when the build has none:
// then no installer verifies.
std::optional<PublicKey> publisherKey();

} // namespace vialdex
