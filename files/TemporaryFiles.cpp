#include "files/TemporaryFiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vialdex {

namespace {

int openForHold(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
}

// A file that cannot be opened to look is taken as held, unless it is gone.
bool isHeld(const QString &path)
{
    const int fd = openForHold(path);
    if (fd < 0)
        return errno != ENOENT;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

} // namespace

TemporaryFileHold::TemporaryFileHold(const QString &path) : m_fd(openForHold(path))
{
    if (m_fd >= 0)
        ::flock(m_fd, LOCK_EX);
}

TemporaryFileHold::~TemporaryFileHold()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void removeLeftovers(const QString &folder, const QRegularExpression &pattern)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch() || match.capturedStart(0) != 0 || match.capturedLength(0) != name.size())
            continue;
        const QString owner = pattern.captureCount() >= 1 ? match.captured(1) : name;
        if (!isHeld(dir.filePath(owner)))
            QFile::remove(dir.filePath(name));
    }
}

QString stagedCopyTemplate(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral(".vialdex-copy-XXXXXX"));
}

void removeStagedCopyLeftovers(const QString &folder)
{
    // The names QTemporaryFile makes of the template, and the journal SQLite
    // keeps beside such a file while it writes it; the journal belongs to its
    // database.
    static const QRegularExpression leftoverName(QStringLiteral("(\\.vialdex-copy-[A-Za-z0-9]{6})(-journal)?"));
    removeLeftovers(folder, leftoverName);
}

} // namespace vialdex
