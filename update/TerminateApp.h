#pragma once

#include <QString>

namespace vialdex {

// Processes by their executable: the file name in one folder, the name
// compared whole and without regard to case, the folder exactly. A program
// of the same name in another folder (another installation, another user's
// copy) is never taken for it.

using ProcessId = qint32;

// The first process in ascending id order whose executable is the file name
// in folder; 0 when none is. Processes whose executable cannot be read
// (another user's, or one that ended meanwhile) are passed over.
ProcessId FindProcessIdByExeName(const QString &folder, const QString &name);

// Asks the first such process to end (SIGTERM) without waiting for it; true
// when one was found and asked.
bool TerminateProcessByExeName(const QString &folder, const QString &name);

} // namespace vialdex
