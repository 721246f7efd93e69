/*
 * Creates a hidden file next to the target, lets the caller fill it under path(), then moves it to
 * the final name. The constructor clears old leftovers before it claims a name; commit() syncs,
 * copies permissions and moves, in that order. Until commit() succeeds the destructor deletes the
 * file, so an early return or an exception in the caller cleans up by itself.
 */
#include "app/export/PendingFile.h"

#include "app/export/ExportError.h"
#include "files/DurableFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstring>
#include <sys/stat.h>

namespace vialdex {

namespace {

constexpr int kNameAttempts = 100;

// In one pass of arg(), so that a "%1" in the name stays as it is.
QString pendingName(const QString &targetName, quint32 number)
{
    // The number is padded to eight digits, as the leftover pattern below requires: 0x1f for
    // "a.csv" gives ".a.csv.0000001f.part".
    return QStringLiteral(".%1.%2.part").arg(targetName, QStringLiteral("%1").arg(number, 8, 16, QLatin1Char('0')));
}

// Earlier pending files of the same target, which a crash left behind.
void removeLeftoversOf(const QFileInfo &target)
{
    const QRegularExpression ownNaming(QStringLiteral("\\.%1\\.[0-9a-f]{8}\\.part")
                                           .arg(QRegularExpression::escape(target.fileName())));
    removeLeftovers(target.absolutePath(), ownNaming);
}

// Reads errno, so it must run before another call can change it.
QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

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
        // Only a taken name is worth another number; a missing folder would fail again.
        if (file.exists())
            continue;
        throw ExportError(writeFailureMessage(target, file.errorString()));
    }
    throw ExportError(writeFailureMessage(
        target, QCoreApplication::translate("vialdex::PendingFile", "no temporary file name was free")));
}

PendingFile::~PendingFile()
{
    if (!m_committed)
        QFile::remove(m_path);
}

void PendingFile::commit(bool replaceTarget)
{
    // The data is synced before the move; otherwise a crash could leave the final name on
    // incomplete content.
    if (!syncFile(m_path))
        throw ExportError(writeFailureMessage(m_target, systemReason()));
    if (replaceTarget) {
        struct stat targetStat {};
        // The mask drops the file type and keeps the permission bits. Without a file at the
        // target, the pending file keeps its own.
        if (::stat(QFile::encodeName(m_target).constData(), &targetStat) == 0)
            ::chmod(QFile::encodeName(m_path).constData(), targetStat.st_mode & 07777);
    }
    if (!moveIntoPlace(m_path, m_target, replaceTarget ? Existing::Replace : Existing::Keep))
        throw ExportError(writeFailureMessage(m_target, systemReason()));
    m_committed = true;
    m_hold.reset();
}

} // namespace vialdex
