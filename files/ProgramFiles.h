#pragma once

#include <QString>

namespace vialdex {

// The files and programs of the program folder, named in one place for the
// three programs (VialdexVersion, Update, Restart). Each function takes the
// program folder and gives the full path.

// The database file that the binding Data1 opens.
QString databaseFilePath(const QString &programFolder);

// The folder of the structure pictures, and its name as records store it
// ("Structures/benzene.gif").
inline const QString kStructuresFolderName = QStringLiteral("Structures");
QString structuresFolderPath(const QString &programFolder);

// The file that holds the backup folder setting.
QString backupFolderSettingPath(const QString &programFolder);

// The file that keeps the Record List window's columns and place.
QString recordListSettingsPath(const QString &programFolder);

// The version files: the program's own, the one downloaded from the maker's
// server by Check for Update, and the version history.
QString localVersionFilePath(const QString &programFolder);
QString downloadedVersionFilePath(const QString &programFolder);
QString versionHistoryPath(const QString &programFolder);

// The three programs.
inline const QString kMainProgramName = QStringLiteral("VialdexVersion");
QString mainProgramPath(const QString &programFolder);
QString updateProgramPath(const QString &programFolder);
QString restartProgramPath(const QString &programFolder);

// The installer that the update download writes and the Update program
// starts, and its signature (any file's signature is the file's path with
// ".sig" added). A leftover one is removed when the main window is
// activated.
QString installerFilePath(const QString &programFolder);
QString signatureFilePath(const QString &filePath);

// The installer is received into a temporary file beside it, named after
// it: six letters or digits take the place of the Xs. Where the system
// allows, the file has no name on disk until the complete file is checked;
// a crash from then on, or at any time elsewhere, leaves it behind.
QString partialInstallerTemplate(const QString &installerPath);

// Removes the installer, its signature and every partial download of it.
void removeInstallerFiles(const QString &programFolder);

} // namespace vialdex
