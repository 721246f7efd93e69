#pragma once

#include <QString>

namespace vialdex {

// Where the main window keeps Vialdex.mdb, Structures/ and sc-folder.txt.
//
// A program folder that the user can write (the build's program folder, a
// folder copied anywhere) holds them beside the programs, as it always did.
// An installed program folder cannot be written: the records then live in
// the user's data folder, which the first start fills with a copy of the
// sample database and pictures of the program folder. The programs
// themselves (Restart, Update) and the version files stay in the program
// folder.
struct RecordsFolder {
    QString path;
    // The user's data folder was filled with the sample just now.
    bool seeded = false;
    // Why the user's data folder could not be made or filled, for the user;
    // the records are then those of the program folder, which can only be
    // read.
    QString failure;
};

// The user's data folder of Vialdex, ~/.local/share/Vialdex (XDG_DATA_HOME
// when set): QStandardPaths' data location of an application named Vialdex.
QString userDataFolder();

// Whether the records may stay in the program folder: when it can be
// written, or never (the folder of a package belongs to the package manager,
// also for root, who could write it: an upgrade would replace the records).
enum class ProgramFolderRecords { WhenWritable, Never };

// Chooses the folder of the records for the program folder, filling the
// user's data folder with the sample when it has no database yet. A sample
// copied halfway (a crash, a full disk) leaves no Vialdex.mdb behind, so the
// next start fills the folder again.
RecordsFolder chooseRecordsFolder(const QString &programFolder, const QString &dataFolder = userDataFolder(),
                                  ProgramFolderRecords keep = ProgramFolderRecords::WhenWritable);

// Whether this process may change the file or folder: its permissions, the
// process's own rights (root's too) and a file system mounted read-only.
bool isWritable(const QString &path);

// Whether changes to the database file can be saved: the file must be
// writable, and so must its folder, where SQLite writes its journal.
bool canSaveInto(const QString &databaseFile);

// What the main window tells the user about the choice at start, once; empty
// when there is nothing to tell.
QString recordsFolderNotice(const RecordsFolder &folder, const QString &programFolder);

// What the main window says when the database can only be read: at start
// and instead of New, Edit, Delete and Clear Database.
QString readOnlyDatabaseText(const QString &databaseFile);

} // namespace vialdex
