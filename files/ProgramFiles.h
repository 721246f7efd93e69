#pragma once

#include <QDir>
#include <QString>

namespace vialdex {

// The files of the program folder that the main window works with. The
// backup folder setting file has a unit of its own (BackupFolderSetting).

// The database file that the binding Data1 opens.
inline QString databaseFilePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Vialdex.mdb"));
}

// The installer that the update download writes and the Update program
// starts; a leftover one is removed when the main window is activated.
inline QString installerFilePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("VialdexNew"));
}

} // namespace vialdex
