/*
 * Builds the path of each file and program in the program folder by joining the folder with a
 * fixed name, without looking at the disk; only removeInstallerFiles touches files. The
 * installer's path is the root of two more names, the signature's and the partial download's, and
 * the removal derives its names from the same functions, so that it stays in step with them.
 */
#include "files/ProgramFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vialdex {

namespace {

QString inFolder(const QString &programFolder, const QString &name)
{
    return QDir(programFolder).filePath(name);
}

// removeInstallerFiles replaces exactly this run of six Xs, so a change in their number must be
// made there too.
const QString kPartialSuffix = QStringLiteral(".XXXXXX.part");

} // namespace

QString databaseFilePath(const QString &programFolder)
{
    return inFolder(programFolder, QStringLiteral("Vialdex.mdb"));
}

QString structuresFolderPath(const QString &programFolder)
{
    return inFolder(programFolder, kStructuresFolderName);
}

QString backupFolderSettingPath(const QString &programFolder)
{
    return inFolder(programFolder, QStringLiteral("sc-folder.txt"));
}

QString recordListSettingsPath(const QString &programFolder)
{
    return inFolder(programFolder, QStringLiteral("RecordList.ini"));
}

QString localVersionFilePath(const QString &programFolder)
{
    return inFolder(programFolder, QStringLiteral("VialdexVersion.txt"));
}

QString downloadedVersionFilePath(const QString &programFolder)
{
    return inFolder(programFolder, QStringLiteral("VialdexWebVersion.txt"));
}

QString versionHistoryPath(const QString &programFolder)
{
    return inFolder(programFolder, QStringLiteral("VialdexVersionHistory.txt"));
}

QString mainProgramPath(const QString &programFolder)
{
    return inFolder(programFolder, kMainProgramName);
}

QString updateProgramPath(const QString &programFolder)
{
    return inFolder(programFolder, QStringLiteral("Update"));
}

QString restartProgramPath(const QString &programFolder)
{
    return inFolder(programFolder, QStringLiteral("Restart"));
}

QString installerFilePath(const QString &programFolder)
{
    return inFolder(programFolder, QStringLiteral("VialdexNew"));
}

QString signatureFilePath(const QString &filePath)
{
    return filePath + QStringLiteral(".sig");
}

QString partialInstallerTemplate(const QString &installerPath)
{
    return installerPath + kPartialSuffix;
}

void removeInstallerFiles(const QString &programFolder)
{
    const QString installer = installerFilePath(programFolder);
    QFile::remove(installer);
    QFile::remove(signatureFilePath(installer));
    QDir folder(programFolder);
    QString pattern = partialInstallerTemplate(QFileInfo(installer).fileName());
    pattern.replace(QStringLiteral("XXXXXX"), QStringLiteral("??????"));
    const QStringList parts = folder.entryList({pattern}, QDir::Files | QDir::Hidden);
    for (const QString &part : parts)
        folder.remove(part);
}

} // namespace vialdex
