#pragma once

#include "app/maintenance/StagedCopy.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

namespace vialdex {

class Form1;

// The name of a backup taken at that moment: "Vialdex", the date as ddmmyy,
// "-", the time as hhmmss (24-hour clock), ".mdb".
QString backupFileName(const QDateTime &moment);

// The Backup command (mnuBackup): after the user confirms, the database
// file is copied into the backup folder under its dated name, and the
// program restarts through Restart on the same database. A copy that fails
// is reported, nothing half-written is left, and the program goes on where
// it was without restarting.
void backupDatabase(Form1 &form);

// The steps of a backup that any database shares.
//
// Tells the user when there are no records (they are backed up all the
// same).
void tellWhenEmpty(Form1 &form);
// Makes the backup folder when it is missing, has stage write the backup
// into a staged file in it, and gives that file its dated name. Returns the
// backup's path. Throws FileCopyError.
using BackupStager = std::function<std::unique_ptr<StagedCopy>(const QString &backupFolder)>;
QString writeBackup(Form1 &form, const QString &backupFolder, const BackupStager &stage);
// Tells where the backup went, or why it failed.
void tellBackupSaved(Form1 &form, const QString &backup);
void tellBackupFailed(Form1 &form, const QString &why);

} // namespace vialdex
