/*
 * Backs up the database file under a dated name and restarts the program. backupDatabase settles
 * the folder and the user's consent first, and only then releases the database, so that backing
 * out early leaves it open. The copy is staged in the backup folder and moved to its final name by
 * writeBackup, which takes the staging step as a function so that other kinds of database can
 * supply their own. Failures of the copy arrive as FileCopyError; the database is then taken back
 * and no restart follows.
 */
#include "app/maintenance/Backup.h"

#include "app/maintenance/BackupFolder.h"
#include "app/maintenance/Handover.h"
#include "app/maintenance/StagedCopy.h"
#include "app/records/DisplayRefresh.h"
#include "app/records/FailureMessage.h"
#include "app/records/Form1.h"
#include "app/records/RecordLimit.h"
#include "files/ProgramFiles.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDir>

namespace vialdex {

namespace {

MessageBoxRequest emptyTableMessage()
{
    return {QCoreApplication::translate("vialdex::Backup",
                                        "              Database is empty !!!                             "),
            QCoreApplication::translate("vialdex::Backup", "Database Empty Message"), MessageButtons::Ok,
            MessageIcon::Information};
}

MessageBoxRequest confirmMessage()
{
    return {QCoreApplication::translate(
                "vialdex::Backup", "After the backup of database, Vialdex will restart. Are you sure to proceed? "),
            QCoreApplication::translate("vialdex::Backup", "Backup and Restart Vialdex"), MessageButtons::YesNo,
            MessageIcon::Question, 2};
}

// Copies the released database file into the backup folder; the path of
// the backup. Throws FileCopyError.
QString copyIntoBackupFolder(Form1 &form, const QString &backupFolder)
{
    const QString database = databaseFilePath(form.recordsFolder());
    return writeBackup(form, backupFolder, [&](const QString &folder) {
        const auto progress = form.platform().showProgress(
            &form, QCoreApplication::translate("vialdex::Backup", "Backing up the database..."),
            QFileInfo(database).size(), Cancel::Offered);
        // The answer of setDone goes back to the copy with each report, which is how Cancel in the
        // progress view reaches it. The view lives only until this function returns, so it is gone
        // before the file gets its final name.
        return std::make_unique<StagedCopy>(database, folder,
                                            [&progress](qint64 done, qint64) { return progress->setDone(done); });
    });
}

} // namespace

// An empty table is said, but backed up all the same.
void tellWhenEmpty(Form1 &form)
{
    // A count that cannot be had is treated as 0, so the user gets the message then too.
    if (recordCount(form).value_or(0) < 1)
        form.platform().showMessage(&form, emptyTableMessage());
}

QString writeBackup(Form1 &form, const QString &backupFolder, const BackupStager &stage)
{
    // An empty text means the folder is there; anything else is the reason it could not be made.
    const QString failure = makeBackupFolder(backupFolder);
    if (!failure.isEmpty())
        throw FileCopyError(
            QCoreApplication::translate("vialdex::Backup", "The backup folder \"%1\" cannot be created: %2")
                .arg(backupFolder, failure));
    // The name is fixed before the staging begins, so it tells when the backup started, not when
    // it ended.
    const QString backup = QDir(backupFolder).filePath(backupFileName(form.platform().currentDateTime()));
    // Names are exact to the second, so two backups within one second ask for the same name. Keep
    // is passed for the file that already has it.
    stage(backupFolder)->moveTo(backup, StagedCopy::Existing::Keep);
    return backup;
}

void tellBackupSaved(Form1 &form, const QString &backup)
{
    form.platform().showMessage(
        &form, {QCoreApplication::translate("vialdex::Backup", "Database file has been saved to %1").arg(backup),
                QCoreApplication::translate("vialdex::Backup", "Backup Database Message"), MessageButtons::Ok,
                MessageIcon::Information});
}

void tellBackupFailed(Form1 &form, const QString &why)
{
    form.platform().showMessage(
        &form,
        failureMessage(QCoreApplication::translate("vialdex::Backup", "The database was not backed up."), why));
}

QString backupFileName(const QDateTime &moment)
{
    // In the format, MM is the month and mm the minutes; 14:05:09 becomes 140509. The day comes
    // first, so sorting by name does not put backups in order of time.
    return QStringLiteral("Vialdex%1-%2.mdb").arg(moment.toString(QStringLiteral("ddMMyy")),
                                                  moment.toString(QStringLiteral("HHmmss")));
}

void backupDatabase(Form1 &form)
{
    const std::optional<QString> backupFolder = chosenBackupFolder(form);
    if (!backupFolder)
        return;
    tellWhenEmpty(form);
    refreshLinkHosts(form);
    if (form.platform().showMessage(&form, confirmMessage()) != MessageResult::Yes)
        return;

    // From here on each way out must deal with the released database: a failed copy takes it back,
    // a good one hands it to the restart.
    ReleasedDatabase released(form);
    QString backup;
    try {
        backup = copyIntoBackupFolder(form, *backupFolder);
    } catch (const FileCopyError &e) {
        tellBackupFailed(form, e.message());
        released.takeBack();
        return;
    }
    tellBackupSaved(form, backup);
    restartProgram(form, released);
}

} // namespace vialdex
