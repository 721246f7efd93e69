#pragma once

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

} // namespace vialdex
