#pragma once

namespace vialdex {

class Form1;

// Says, in place of the command, that the database of the window can only
// be read (see canSaveInto in RecordsFolder.h), and returns true; false when
// changes can be saved, or when there is no database open (the command then
// tells that itself).
bool refuseChangeToReadOnlyDatabase(Form1 &form);

// A command that changes records (New, Edit, Delete, Clear Database), run
// only when its changes can be saved: on a database that can only be read it
// would fail at the end with SQLite's words, after the user typed a record.
template<void (*command)(Form1 &)>
void whenChangesCanBeSaved(Form1 &form)
{
    if (!refuseChangeToReadOnlyDatabase(form))
        command(form);
}

} // namespace vialdex
