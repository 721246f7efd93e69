#include "files/DurableFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace vialdex {

namespace {

// A rename that refuses an existing name. File systems without renameat2's
// RENAME_NOREPLACE take a hard link instead, which refuses one too; those
// without hard links either get a look first and a plain rename.
bool moveWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData()); // the file now stands under its final name only
        return true;
    }
    if (errno == EEXIST)
        return false;
    if (::access(to.constData(), F_OK) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.constData(), to.constData()) == 0;
}

} // namespace

bool syncFile(int fd)
{
    return ::fsync(fd) == 0;
}

bool syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = syncFile(fd);
    const int reason = errno;
    ::close(fd);
    errno = reason;
    return synced;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return; // the move itself is done; only its durability is unknown
    ::fsync(fd);
    ::close(fd);
}

bool moveIntoPlace(const QString &from, const QString &to, Existing existing)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    const bool moved = existing == Existing::Replace ? std::rename(source.constData(), target.constData()) == 0
                                                     : moveWithoutReplacing(source, target);
    if (!moved)
        return false;
    syncFolder(QFileInfo(to).absolutePath());
    return true;
}

} // namespace vialdex
