#pragma once

#include <QString>

namespace vialdex {

// Every file that the program keeps for the user is written one way, so
// that a crash, a full disk or a power cut leaves the old file or the whole
// new one, never a part of it:
//
//   1. the bytes go to a temporary file in the folder of the final name (the
//      same file system, so that the last step is a rename);
//   2. syncFile: the bytes are on disk before any name points at them;
//   3. moveIntoPlace: the file takes its final name, over the old file in
//      one step (Replace) or only where no file stands yet (Keep); then the
//      folder is synced, so that the name itself survives a power cut.
//
// StagedCopy (Backup, Select Database), PendingFile (the workbooks), the
// structure pictures and the downloaded installer are written so. Small
// files replaced whole (the backup folder setting, a version file, the
// installer's signature) use QSaveFile, which does steps 1 to 3 with Replace
// but leaves the folder unsynced: such a file lost in a power cut is written
// again the next time.
//
// Permissions: a file new in every way gets the usual ones (read and write
// for all, less the user's umask); a file that replaces one of the user's
// keeps that file's permissions; a copy keeps its source's.

enum class Existing { Keep, Replace };

// Whether the bytes written to the file are on disk; errno tells why not.
bool syncFile(int fd);
bool syncFile(const QString &path);

// Makes the names in the folder durable (after a file was moved into it).
void syncFolder(const QString &folder);

// Gives a complete, synced file its final name in the same folder, then
// syncs the folder. With Existing::Keep a file standing there is left alone
// and the move fails with errno EEXIST. False, with errno set, on failure.
bool moveIntoPlace(const QString &from, const QString &to, Existing existing);

} // namespace vialdex
