/*
 * Carries out backup, replacement and copying for a window that may use either the local file or a
 * shared database. The first two ask sharedInUse which it is and take the matching path; copying
 * refuses when a shared database is open. On the shared paths the questions come first, then the
 * work under a progress view, then one message. Declining a question ends a command silently, and
 * the failures caught here are shown as messages.
 */
#include "app/sharedcommands/SharedMaintenanceCommands.h"

#include "app/maintenance/Backup.h"
#include "app/maintenance/BackupFolder.h"
#include "app/maintenance/SelectDatabase.h"
#include "app/records/Captions.h"
#include "app/records/FailureMessage.h"
#include "app/records/Form1.h"
#include "app/records/RecordLimit.h"
#include "app/records/store/RecordSet.h"
#include "app/shared/SharedCopies.h"
#include "app/shared/SharedRecordSet.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QLocale>

namespace vialdex {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("vialdex::SharedDatabaseCommands", text);
}

// Progress is shown in percent: the number of records is known only once
// the work has begun.
constexpr qint64 kPercent = 100;

// Multiplies before dividing, because whole-number division the other way round would give 0 until
// the end: 50 of 200 is 5000 / 200 = 25. A total of 0 counts as finished.
qint64 percentOf(qint64 done, qint64 total)
{
    return total > 0 ? done * kPercent / total : kPercent;
}

// Borrows the view, so the result may be used only while the view exists.
CopyCountProgress inPercent(ProgressView &view)
{
    return [&view](qint64 done, qint64 total) { return view.setDone(percentOf(done, total)); };
}

// The shared database that the window uses; nullptr while it uses the file.
SharedRecordSet *sharedInUse(Form1 &form)
{
    // Asked first because there may be no record set to refer to. The pointer returned belongs to
    // the form's data, and callers must not delete it.
    if (!form.Data1().hasRecordset())
        return nullptr;
    return dynamic_cast<SharedRecordSet *>(&form.Data1().recordset());
}

void backupSharedDatabase(Form1 &form, const SharedRecordSet &shared)
{
    const std::optional<QString> backupFolder = chosenBackupFolder(form);
    if (!backupFolder)
        return;
    tellWhenEmpty(form);
    QString backup;
    try {
        backup = writeBackup(form, *backupFolder, [&](const QString &folder) {
            const auto progress = form.platform().showProgress(
                &form, tr("Backing up the shared database..."), kPercent, Cancel::Offered);
            // The inner function borrows progress, a local of the outer one, so it may run only
            // until the outer one returns.
            return std::make_unique<StagedCopy>(folder, [&](const QString &file) {
                try {
                    return writeSnapshotFile(shared, file, inPercent(*progress));
                } catch (const RecordSetError &e) {
                    // The handler around writeBackup takes FileCopyError only, so a failure of the
                    // shared database is turned into one with its message kept.
                    throw FileCopyError(e.message());
                }
            });
        });
    } catch (const FileCopyError &e) {
        tellBackupFailed(form, e.message());
        return;
    }
    tellBackupSaved(form, backup);
}

// The chosen file is checked whole as for the file; its records then
// replace the shared ones in one transaction.
void replaceSharedRecords(Form1 &form, SharedRecordSet &shared)
{
    try {
        shared.refuseUnlessMayReplaceAll(); // before a file is chosen in vain
    } catch (const RecordSetError &e) {
        tellNotReplaced(form, e.message());
        return;
    }
    const std::optional<QString> backupFolder = chosenBackupFolder(form);
    if (!backupFolder)
        return;
    const std::optional<QString> chosen = askForDatabaseFile(form, *backupFolder);
    if (!chosen)
        return;
    try {
        // The records are read from the checked copy and not from the chosen file. The copy is
        // declared before the record set, so the set is destroyed first and never outlasts the
        // file it reads.
        const std::unique_ptr<StagedCopy> copy = checkedCopy(form, *chosen);
        const RecordSet taken(copy->path());
        const auto progress = form.platform().showProgress(
            &form, tr("Replacing the records of the shared database..."), kPercent, Cancel::Offered);
        // Read before the replacing starts, since it is both passed along with the stream and used
        // as the total for the percentage.
        const qint64 count = taken.RecordCount();
        const RecordStream records = [&taken](const RecordVisitor &visit) { return taken.forEachRecord(visit); };
        // A false result, as after Cancel, leaves without the message that the records were
        // replaced.
        if (!shared.replaceAllRecords(count, records, kMaxRecords,
                                      [&](qint64 done) { return progress->setDone(percentOf(done, count)); }))
            return;
    } catch (const FileCopyError &e) {
        // Checking the file and working with the records throw different types; both end in the
        // same message to the user.
        tellNotReplaced(form, e.message());
        return;
    } catch (const RecordSetError &e) {
        tellNotReplaced(form, e.message());
        return;
    }
    form.platform().showMessage(
        &form, {tr("The records of the shared database %1 were replaced by those of \"%2\".")
                    .arg(shared.displayName(), *chosen),
                QCoreApplication::translate("vialdex::SelectDatabase", "Select Database Message"), MessageButtons::Ok,
                MessageIcon::Information});
}

std::optional<QString> askForSharedDatabase(Form1 &form)
{
    const std::optional<QString> conninfo = form.platform().askText(
        &form, tr("Copy to Shared Database"),
        tr("The shared database to copy the records into, which must hold none: a PostgreSQL connection string or "
           "URI, such as \"host=db.lab.example dbname=chemicals user=chemist\". The password comes from your "
           "~/.pgpass file; Vialdex never stores one."));
    // A blank answer is treated like Cancel, so callers never get an empty connection string.
    if (!conninfo || conninfo->trimmed().isEmpty())
        return std::nullopt;
    return conninfo->trimmed();
}

void tellNotCopied(Form1 &form, const QString &why)
{
    form.platform().showMessage(&form, failureMessage(tr("Nothing was copied to the shared database."), why));
}

} // namespace

void backupDatabaseInUse(Form1 &form)
{
    if (const SharedRecordSet *shared = sharedInUse(form))
        backupSharedDatabase(form, *shared);
    else
        backupDatabase(form);
}

void selectDatabaseInUse(Form1 &form)
{
    if (SharedRecordSet *shared = sharedInUse(form))
        replaceSharedRecords(form, *shared);
    else
        selectDatabase(form);
}

void copyToSharedDatabase(Form1 &form)
{
    if (sharedInUse(form)) {
        form.platform().showMessage(
            &form, {tr("Copy to Shared Database copies the local database, and a shared database is open now. Open "
                       "the local database first."),
                    kVialdexCaption, MessageButtons::Ok, MessageIcon::Information});
        return;
    }
    // Still needed after the test above, which also gets nullptr when no record set is open;
    // recordset() is used further down.
    if (!form.Data1().hasRecordset()) {
        tellNotCopied(form, tr("The local database is not open."));
        return;
    }
    const std::optional<QString> conninfo = askForSharedDatabase(form);
    if (!conninfo)
        return;
    const RecordStore &local = form.Data1().recordset();
    QString target;
    try {
        // The connection lives only inside this block. Its name is saved in target because the
        // closing message is shown after shared and the progress view are gone.
        SharedRecordSet shared(*conninfo);
        target = shared.displayName();
        const auto progress = form.platform().showProgress(&form, tr("Copying the records to the shared database..."),
                                                           kPercent, Cancel::Offered);
        // A cancelled copy returns here, before the message that reports success.
        if (!copyIntoEmptyShared(local, shared, inPercent(*progress)))
            return;
    } catch (const RecordSetError &e) {
        tellNotCopied(form, e.message());
        return;
    }
    // The count is written with English digit grouping whatever the system's language: 12345
    // appears as 12,345.
    form.platform().showMessage(&form, {tr("The records of the local database (%1) were copied into the shared "
                                           "database %2.")
                                            .arg(QLocale(QLocale::English).toString(local.RecordCount()), target),
                                        tr("Copy to Shared Database"), MessageButtons::Ok, MessageIcon::Information});
}

} // namespace vialdex
