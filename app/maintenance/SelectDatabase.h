#pragma once

#include "app/maintenance/StagedCopy.h"

#include <QString>

#include <memory>
#include <optional>

namespace vialdex {

class Form1;

// The Select Database command (mnuSelectBackup): the user picks a database
// file, normally a backup, which replaces the program's database, and the
// program restarts on it through Restart. The chosen file is read through
// SQLite, so that what is taken is its committed state, as any program
// using SQLite would read it (see DatabaseCopy.h); only a sound Vialdex
// database is taken. The replacement is one atomic rename, so the program
// folder always holds either the old database or the new one, whole.
void selectDatabase(Form1 &form);

// The steps of Select Database that any database shares.
//
// Asks for the database file to take, starting in the backup folder;
// nothing when the user cancelled.
std::optional<QString> askForDatabaseFile(Form1 &form, const QString &backupFolder);
// A copy of the chosen database as SQLite reads it, staged in the records
// folder and checked whole as a Vialdex database. Throws FileCopyError
// saying why the file cannot be taken.
std::unique_ptr<StagedCopy> checkedCopy(Form1 &form, const QString &chosen);
// "The database was not replaced." with the reason, for the user.
void tellNotReplaced(Form1 &form, const QString &why);

} // namespace vialdex
