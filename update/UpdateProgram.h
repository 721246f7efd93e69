#pragma once

#include "signature/Signature.h"

#include <QString>

#include <optional>

namespace vialdex {

class Platform;

// The main program's executable, which Update ends.

// What the Update program does: ends the first main program running from
// programFolder (never one of another folder), reads the downloaded
// installer of programFolder once into a sealed copy (SealedInstaller),
// checks that copy against the signature file and publisherKey, and starts
// the copy only when it verifies. A rejected installer is told through the
// platform. The result is the exit code: 0 when the installer was started.
int runUpdate(Platform &platform, const QString &programFolder, const std::optional<PublicKey> &publisherKey);

} // namespace vialdex
