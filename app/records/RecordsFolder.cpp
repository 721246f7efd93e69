#include "app/records/RecordsFolder.h"

#include "files/DurableFile.h"
#include "files/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace vialdex {

namespace {

// Copies a file whole into place (QSaveFile: a temporary file, synced and
// renamed when complete), writable by its owner whatever the permissions of
// the source: the sample of an installed program folder is read-only.
bool copyIntoPlace(const QString &source, const QString &target)
{
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        return false;
    QSaveFile to(target);
    return to.open(QIODevice::WriteOnly) && to.write(from.readAll()) == from.size() && to.commit()
        && QFile::setPermissions(target, QFile::permissions(target) | QFile::ReadOwner | QFile::WriteOwner);
}

// The pictures first, the database last: a folder with a database is one
// that was filled whole, also after a power cut (the folder is synced once
// the database has its name). Pictures already there are kept.
bool copySample(const QString &programFolder, const QString &dataFolder)
{
    const QDir pictures(structuresFolderPath(programFolder));
    const QDir copies(structuresFolderPath(dataFolder));
    if (!copies.mkpath(QStringLiteral(".")))
        return false;
    for (const QString &name : pictures.entryList(QDir::Files)) {
        const QString target = copies.filePath(name);
        if (!QFileInfo::exists(target) && !copyIntoPlace(pictures.filePath(name), target))
            return false;
    }
    if (!copyIntoPlace(databaseFilePath(programFolder), databaseFilePath(dataFolder)))
        return false;
    syncFolder(dataFolder);
    return true;
}

} // namespace

QString userDataFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Vialdex"));
}

bool isWritable(const QString &path)
{
    // The effective rights, as the writes will meet them; plain access()
    // would ask with root's permitted ones.
    return faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

bool canSaveInto(const QString &databaseFile)
{
    return isWritable(databaseFile) && isWritable(QFileInfo(databaseFile).absolutePath());
}

RecordsFolder chooseRecordsFolder(const QString &programFolder, const QString &dataFolder, ProgramFolderRecords keep)
{
    if (keep == ProgramFolderRecords::WhenWritable && isWritable(programFolder))
        return {programFolder, false, {}};
    if (QFileInfo::exists(databaseFilePath(dataFolder)))
        return {dataFolder, false, {}};
    if (!QFileInfo::exists(databaseFilePath(programFolder)))
        return {dataFolder, false, {}}; // no sample to copy: opening tells that the database is missing
    if (!QDir().mkpath(dataFolder) || !copySample(programFolder, dataFolder))
        return {programFolder, false,
                QCoreApplication::translate(
                    "vialdex::RecordsFolder",
                    "The program folder \"%1\" cannot be changed, and the sample database could not "
                    "be copied into \"%2\". Vialdex shows the records of the program folder.")
                    .arg(programFolder, dataFolder)};
    return {dataFolder, true, {}};
}

QString recordsFolderNotice(const RecordsFolder &folder, const QString &programFolder)
{
    if (!folder.failure.isEmpty())
        return folder.failure;
    if (folder.seeded)
        return QCoreApplication::translate(
                   "vialdex::RecordsFolder",
                   "The program folder \"%1\" cannot be changed, so Vialdex keeps your records in "
                   "\"%2\". The sample database and its pictures were copied there.")
            .arg(programFolder, folder.path);
    return {};
}

QString readOnlyDatabaseText(const QString &databaseFile)
{
    return QCoreApplication::translate("vialdex::RecordsFolder",
                                       "The database \"%1\" can only be read: changes cannot be saved.")
        .arg(QFileInfo(databaseFile).absoluteFilePath());
}

} // namespace vialdex
