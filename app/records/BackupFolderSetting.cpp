/*
 * Keeps one folder path in a small text file and in memory, and creates that folder on request.
 * Loading and storing throw an error naming the file and the reason when it cannot be opened or
 * replaced. Making the folder touches neither file nor value, and hands its reason back as text.
 */
#include "app/records/BackupFolderSetting.h"

#include "files/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace vialdex {

namespace {

std::runtime_error settingError(const QString &what, const QString &path, const QString &reason)
{
    return std::runtime_error(
        QStringLiteral("%1 \"%2\": %3").arg(what, QDir::toNativeSeparators(path), reason).toStdString());
}

} // namespace

BackupFolderSetting::BackupFolderSetting(const QString &programFolder)
    : m_filePath(backupFolderSettingPath(programFolder))
{
}

bool BackupFolderSetting::fileExists() const
{
    return QFileInfo::exists(m_filePath);
}

void BackupFolderSetting::load()
{
    // Cleared before the open, so a failed read cannot leave an earlier folder in force.
    m_folder.clear();
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw settingError(
            QCoreApplication::translate("vialdex::BackupFolderSetting", "Cannot read the backup folder setting"),
            m_filePath, file.errorString());
    const QByteArray content = file.readAll();
    // Either CR or LF ends the value, so "/b" followed by CR LF gives "/b"; without one the whole
    // content is taken.
    const auto lineEnd = std::find_if(content.begin(), content.end(), [](char c) { return c == '\r' || c == '\n'; });
    m_folder = QString::fromUtf8(content.constData(), lineEnd - content.begin());
}

void BackupFolderSetting::store(const QString &folder)
{
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        throw settingError(
            QCoreApplication::translate("vialdex::BackupFolderSetting", "Cannot write the backup folder setting"),
            m_filePath, file.errorString());
    file.write(folder.toUtf8() + "\r\n");
    // An error in the write above surfaces here too, as commit then refuses to replace the file.
    if (!file.commit())
        throw settingError(
            QCoreApplication::translate("vialdex::BackupFolderSetting", "Cannot write the backup folder setting"),
            m_filePath, file.errorString());
    m_folder = folder;
}

QString makeBackupFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir() || ::mkdir(QFile::encodeName(folder).constData(), 0777) == 0)
        return {};
    // Reached only after mkdir failed, since an existing folder returns above without calling it;
    // errno is mkdir's.
    if (errno == EEXIST)
        return QCoreApplication::translate("vialdex::BackupFolderSetting", "a file of that name is in the way");
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace vialdex
