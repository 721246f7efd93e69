#pragma once

#include <QString>

namespace vialdex {

class Platform;

// What the Restart program does: starts the main program of programFolder
// without waiting for it. A failure to start it is told through the platform.
// The result is the exit code: 0 when the main program was started.
int restartMainProgram(Platform &platform, const QString &programFolder);

} // namespace vialdex
