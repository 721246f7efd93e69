#pragma once

namespace vialdex {

class Form1;

// Backup (mnuBackup): of the file as backupDatabase does; of a shared
// database, the records of one moment written into a local database file
// under the backup's dated name in the backup folder. The program goes on
// where it was: nothing was released, so nothing restarts.
void backupDatabaseInUse(Form1 &form);

// Select Database (mnuSelectBackup): for the file as selectDatabase does;
// on a shared database the chosen file's records replace all shared records
// in one transaction, which needs the owner's rights.
void selectDatabaseInUse(Form1 &form);

// Copy to Shared Database: asks for the connection string of a shared
// database that holds no records, and copies the open local database's
// records (with the paths of their pictures) into it in one transaction,
// with progress and Cancel.
void copyToSharedDatabase(Form1 &form);

} // namespace vialdex
