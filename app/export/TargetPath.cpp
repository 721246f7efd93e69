/*
 * Tests a chosen export path and throws an ExportError with a translated message at the first
 * fault found; a normal return means that none applied. It only looks at the file system and
 * changes nothing, so its answer holds for that moment.
 */
#include "app/export/TargetPath.h"

#include "app/export/ExportError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vialdex {

QString shownPath(const QString &path) { return QDir::toNativeSeparators(path); }

void checkTargetPath(const QString &path)
{
    if (path.trimmed().isEmpty())
        throw ExportError(
            QCoreApplication::translate("vialdex::TargetPath", "The export failed: no file name was given."));
    const QFileInfo info(path);
    // absolutePath() resolves a bare name such as "a.xls" against the current directory, so that
    // directory is then the folder tested.
    if (!QFileInfo(info.absolutePath()).isDir())
        throw ExportError(
            QCoreApplication::translate("vialdex::TargetPath", "The export failed: the folder \"%1\" does not exist.")
                .arg(shownPath(info.absolutePath())));
    if (info.isDir())
        throw ExportError(
            QCoreApplication::translate("vialdex::TargetPath", "The export failed: \"%1\" is a folder, not a file.")
                .arg(shownPath(path)));
    // The permission bits themselves: Qt's WriteUser says what this user may do.
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // exists() comes first because a new file has no permissions to test and must pass.
    if (info.exists() && (!info.isWritable() || !(info.permissions() & anyWrite)))
        throw ExportError(
            QCoreApplication::translate("vialdex::TargetPath",
                                        "The export failed: the file \"%1\" is read-only. It was left as it was.")
                .arg(shownPath(path)));
}

} // namespace vialdex
