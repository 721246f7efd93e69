/*
 * Parses the key text compiled into the program; malformed text gives nothing.
 */
#include "signature/PublisherKey.h"

namespace vialdex {

std::optional<PublicKey> publisherKey()
{
    return publicKeyFromHex(QStringLiteral(VIALDEX_PUBLISHER_KEY));
}

} // namespace vialdex
