#pragma once

#include <QString>

#include <optional>

namespace vialdex {

class Form1;

// The backup folder for a folder the user chose: its sub-folder
// "BackupVialdex" (no doubled "/" after a root folder).
QString backupFolderIn(const QString &chosenFolder);

// The backup folder for the commands that write into it or read from it.
// A backup folder must have been chosen in the options window: otherwise
// the user is told so and there is none.
std::optional<QString> chosenBackupFolder(Form1 &form);

} // namespace vialdex
