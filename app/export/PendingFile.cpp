#include "PendingFile.h"

#include "ExportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vialdex {

namespace {

constexpr int kNameAttempts = 100;

// In one pass of arg(), so that a "%1" in the name stays as it is.
QString pendingName(const QString &targetName, quint32 number)
{
    return QStringLiteral(".%1.%2.part").arg(targetName, QStringLiteral("%1").arg(number, 8, 16, QLatin1Char('0')));
}

// Earlier pending files of the same target, which a crash left behind.
void removeLeftoversOf(const QFileInfo &target)
{
    const QRegularExpression ownNaming(QStringLiteral("\\.%1\\.[0-9a-f]{8}\\.part")
                                           .arg(QRegularExpression::escape(target.fileName())));
    removeLeftovers(target.absolutePath(), ownNaming);
}

QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Makes the written bytes durable before the name points at them.
bool syncToDisk(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool moveWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without that rename: a hard link also refuses an
    // existing name.
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

} // namespace

PendingFile::PendingFile(const QString &target) : m_target(target)
{
    const QFileInfo info(target);
    removeLeftoversOf(info);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        QFile file(info.dir().filePath(pendingName(info.fileName(), QRandomGenerator::global()->generate())));
        // New files get the usual permissions, less the user's umask.
        const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                 | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions)) {
            m_path = file.fileName();
            m_hold.emplace(m_path);
            return;
        }
        if (file.exists())
            continue;
        throw ExportError(writeFailureMessage(target, file.errorString()));
    }
    throw ExportError(writeFailureMessage(target, QStringLiteral("no temporary file name was free")));
}

PendingFile::~PendingFile()
{
    if (!m_committed)
        QFile::remove(m_path);
}

void PendingFile::commit(bool replaceTarget)
{
    const QByteArray from = QFile::encodeName(m_path);
    const QByteArray to = QFile::encodeName(m_target);
    if (!syncToDisk(from))
        throw ExportError(writeFailureMessage(m_target, systemReason()));
    if (replaceTarget) {
        struct stat targetStat {};
        if (::stat(to.constData(), &targetStat) == 0)
            ::chmod(from.constData(), targetStat.st_mode & 07777);
        if (std::rename(from.constData(), to.constData()) != 0)
            throw ExportError(writeFailureMessage(m_target, systemReason()));
    } else if (!moveWithoutReplacing(from, to)) {
        throw ExportError(writeFailureMessage(m_target, systemReason()));
    }
    m_committed = true;
    m_hold.reset();
}

} // namespace vialdex
