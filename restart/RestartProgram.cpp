/*
 * Starts the main program of a folder through the platform and turns the outcome into an exit
 * code.
 */
#include "restart/RestartProgram.h"

#include "files/ProgramFiles.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDir>

namespace vialdex {

int restartMainProgram(Platform &platform, const QString &programFolder)
{
    const QString program = mainProgramPath(programFolder);
    if (platform.startProgram(program))
        return 0;
    // The message names the full path that was tried, and has no parent because this program has
    // no window.
    platform.showMessage(nullptr, {QCoreApplication::translate("vialdex::RestartProgram",
                                                               "Vialdex could not be started again: %1 cannot be run.")
                                       .arg(program),
                                   QString(), MessageButtons::Ok, MessageIcon::Critical});
    return 1;
}

} // namespace vialdex
