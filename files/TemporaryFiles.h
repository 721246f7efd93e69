#pragma once

#include <QRegularExpression>
#include <QString>

namespace vialdex {

// The program writes every file a user keeps to a hidden temporary file
// first (see StagedCopy and PendingFile). A crash leaves such a file behind,
// as large as what was being written; the program removes these leftovers
// by their names. While a temporary file is being written its process holds
// it (an flock on a descriptor of its own), so that a clean-up run by
// another process at the same time leaves it alone. The hold ends with the
// process, so a crash never leaves a file held.
class TemporaryFileHold {
public:
    explicit TemporaryFileHold(const QString &path);
    ~TemporaryFileHold();
    TemporaryFileHold(const TemporaryFileHold &) = delete;
    TemporaryFileHold &operator=(const TemporaryFileHold &) = delete;

private:
    int m_fd = -1;
};

// Removes the regular files of the folder whose whole names (not a part
// of them) match the pattern and that no process holds. When the pattern has a capture group,
// the first names the file whose hold counts (an SQLite journal belongs to
// its database); otherwise each file's own hold counts. Links, folders and
// special files are never removed. Looking at a file opens and closes a
// descriptor of it, which ends the record locks (SQLite's) that this process
// holds on it: the process must have no such file open through SQLite.
void removeLeftovers(const QString &folder, const QRegularExpression &pattern);

// The temporary file that a staged copy (see StagedCopy) is written to in
// the folder, as a QTemporaryFile template.
QString stagedCopyTemplate(const QString &folder);

// Removes the temporary files of staged copies (and their SQLite journals)
// that a crash left in the folder; a copy still being made is left alone.
void removeStagedCopyLeftovers(const QString &folder);

} // namespace vialdex
