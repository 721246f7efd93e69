#pragma once

#include <QString>

namespace vialdex {

class Platform;

// The main program in the program folder, which Restart starts: always this
// path, never a search of the PATH.
QString mainProgramPath(const QString &programFolder);

// What the Restart program does: starts the main program of programFolder
// without waiting for it. A failure to start it is told through the platform.
// The result is the exit code: 0 when the main program was started.
int restartMainProgram(Platform &platform, const QString &programFolder);

} // namespace vialdex
