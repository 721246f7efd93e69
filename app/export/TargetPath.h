#pragma once

#include <QString>

namespace vialdex {

// Checks what can be told about a chosen export file before anything is read
// or written: a name is given, its folder exists, it is no folder, and an
// existing file there is not read-only. A file without any write permission
// counts as read-only also for a user (such as root) whom the system would
// let write it. Throws ExportError.
void checkTargetPath(const QString &path);

// The path as the user writes it, in messages.
QString shownPath(const QString &path);

} // namespace vialdex
