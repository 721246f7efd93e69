#pragma once

#include <QString>

namespace vialdex {

// Processes by the file name of their executable: the name without its
// folder, compared whole and without regard to case.

using ProcessId = qint32;

// The first process in ascending id order whose executable bears the name;
// 0 when none does. Processes whose executable cannot be read (another
// user's, or one that ended meanwhile) are passed over.
ProcessId FindProcessIdByExeName(const QString &name);

// Asks the first such process to end (SIGTERM) without waiting for it; true
// when one was found and asked.
bool TerminateProcessByExeName(const QString &name);

} // namespace vialdex
