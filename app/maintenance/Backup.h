#pragma once

#include <QDateTime>
#include <QString>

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

} // namespace vialdex
