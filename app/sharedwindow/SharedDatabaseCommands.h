#pragma once

#include <QString>

namespace vialdex {

class Form1;

// The shared database on a PostgreSQL server, beside the file Vialdex.mdb.

// File > Database > Open Shared Database… (mnuOpenShared), in the Normal
// mode: the window for the server, database and user, filled with the
// choice remembered last; the database opened in place of what was open
// (the password asked when the server wants one) and the choice remembered
// for the next start, without the password. A database that cannot be
// opened is told, and what was open before is opened again.
void openSharedDatabase(Form1 &form);

// File > Database > Open Local Database (mnuOpenLocal), in the Normal mode:
// the file Vialdex.mdb opened again in place of the shared database, and
// the remembered choice forgotten, so that the next start opens the file.
void openLocalDatabase(Form1 &form);

// View > Refresh (mnuRefresh, F5), in the Normal mode: the records read
// again in the present order, so that the order, the count and the record
// list show what others changed; the record shown stays current while it
// is still there.
void refreshRecords(Form1 &form);

// The status line of others' changes emptied after a command that read the
// records again in a new order (Sort), which shows those changes too.
void othersChangesSeen(Form1 &form);

// What the main window needs before it opens a shared database: the
// password asked through the platform, a server that went away told once
// (after the command that found it), and the status line that announces the
// changes of others.
void installSharedDatabaseSupport(Form1 &form);

// The status line follows the database open now; called after every open.
void followOpenDatabase(Form1 &form);

// The connection string of the shared database that Open Shared Database
// chose last and Open Local Database did not forget; empty when none.
QString rememberedSharedDatabase();

} // namespace vialdex
