#include "RestartProgram.h"

#include "Platform.h"

#include <QDir>

namespace vialdex {

QString mainProgramPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("VialdexVersion"));
}

int restartMainProgram(Platform &platform, const QString &programFolder)
{
    const QString program = mainProgramPath(programFolder);
    if (platform.startProgram(program))
        return 0;
    platform.showMessage(nullptr, {QStringLiteral("Vialdex could not be started again: %1 cannot be run.").arg(program),
                                   QString(), MessageButtons::Ok, MessageIcon::Critical});
    return 1;
}

} // namespace vialdex
