#pragma once

namespace vialdex {

class Form1;

// The Select Database command (mnuSelectBackup): the user picks a database
// file, normally a backup, which replaces the program's database, and the
// program restarts on it through Restart. Only a sound Vialdex database is
// taken; the replacement is one atomic rename, so the program folder always
// holds either the old database or the new one, whole.
void selectDatabase(Form1 &form);

} // namespace vialdex
