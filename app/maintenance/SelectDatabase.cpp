/*
 * Replaces the program's database with a file the user picks, then restarts. selectDatabase leads:
 * checkedCopy stages and tests a copy while the present database is still open; only then is that
 * database released, the copy moved over it and restartProgram called. The helpers at the top turn
 * copying and opening errors into sentences about the chosen file, which travel in a FileCopyError
 * to tellNotReplaced.
 */
#include "app/maintenance/SelectDatabase.h"

#include "app/maintenance/BackupFolder.h"
#include "app/maintenance/Handover.h"
#include "app/maintenance/StagedCopy.h"
#include "app/records/Captions.h"
#include "app/records/FailureMessage.h"
#include "app/records/Form1.h"
#include "app/records/store/DatabaseCopy.h"
#include "app/records/store/RecordSet.h"
#include "files/ProgramFiles.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace vialdex {

namespace {

const TranslatedText kNotReplaced{"vialdex::SelectDatabase",
                                  QT_TRANSLATE_NOOP("vialdex::SelectDatabase", "The database was not replaced.")};
// The copy's progress is shown in percent: a database read through SQLite
// need not be as large as its file.
constexpr qint64 kPercent = 100;

bool isTheDatabaseItself(const QString &chosen, const QString &database)
{
    // Canonical paths resolve symbolic links and relative parts, so the database is recognised
    // even when it was chosen by another route.
    return QFileInfo(chosen).canonicalFilePath() == QFileInfo(database).canonicalFilePath();
}

// refusedCopy searches error messages for exactly this form, so the quotes and separators here
// must stay the same as those the record store puts around a file name.
QString quoted(const QString &path) { return QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(path)); }

// SQLite's words as the end of a sentence.
QString sentence(const QString &text)
{
    return text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.');
}

QString notSound(const QString &chosen, const QString &why)
{
    // Both values go in through one arg call: a file name that itself contains "%2" is then not
    // mistaken for the place of the reason.
    return QCoreApplication::translate("vialdex::SelectDatabase", "%1 is not a sound Vialdex database. %2")
        .arg(quoted(chosen), why);
}

// Why SQLite could not read the chosen file, naming it once.
QString unreadable(const QString &chosen, const QString &programFolder, const DatabaseCopyError &e)
{
    using Reason = DatabaseCopyError::Reason;
    // Only the reasons that lie in the file's content go through notSound; a file that is merely
    // in use or cannot be read is not called unsound.
    switch (e.reason()) {
    case Reason::NotADatabase:
        return notSound(chosen, QCoreApplication::translate("vialdex::SelectDatabase", "It is not a database file."));
    case Reason::Damaged:
        return notSound(
            chosen,
            sentence(QCoreApplication::translate("vialdex::SelectDatabase", "It is damaged: %1").arg(e.detail())));
    case Reason::InUse:
        return QCoreApplication::translate(
                   "vialdex::SelectDatabase",
                   "%1 is in use by another program, which may be changing it. Close that program and "
                   "choose the file again.")
            .arg(quoted(chosen));
    case Reason::UnfinishedChange:
        return QCoreApplication::translate(
                   "vialdex::SelectDatabase",
                   "%1 holds a change that a program left unfinished. It has to be undone before the file "
                   "can be read, and that needs the right to write the file and its folder.")
            .arg(quoted(chosen));
    // Leaves the switch for the general sentence below it, which would also serve a reason that
    // has no case.
    case Reason::Unreadable:
        break;
    case Reason::NotWritten:
        return sentence(QCoreApplication::translate("vialdex::SelectDatabase",
                                                    "The copy of %1 cannot be written in the folder %2: %3")
                            .arg(quoted(chosen), quoted(programFolder), e.detail()));
    }
    return sentence(QCoreApplication::translate("vialdex::SelectDatabase", "%1 cannot be read: %2")
                        .arg(quoted(chosen), e.detail()));
}

// Why the copy of the chosen file could not be taken into use. The record
// store names the file it opened, the hidden copy, which the user never
// sees: the copy holds what the chosen file holds, so the chosen file is
// named instead, once.
QString refusedCopy(const QString &chosen, const QString &programFolder, const StagedCopy &copy,
                    const RecordSetError &e)
{
    // The blank after the name goes with it, so the rest of the message starts cleanly; a message
    // without the copy's name stays as it is.
    const QString why = e.message().remove(quoted(QFileInfo(copy.path()).absoluteFilePath()) + QLatin1Char(' '));
    // Null when e is another kind of RecordSetError, which then falls through to the last return.
    const auto *openError = dynamic_cast<const DatabaseOpenError *>(&e);
    using Reason = DatabaseOpenError::Reason;
    // These reasons concern opening the copy and do not show that the content is bad, so the text
    // speaks of the copy and its folder.
    if (openError
        && (openError->reason() == Reason::Other || openError->reason() == Reason::InUse
            || openError->reason() == Reason::Missing))
        return QCoreApplication::translate("vialdex::SelectDatabase",
                                           "The copy of %1 in the folder %2 cannot be taken into use. %3")
            .arg(quoted(chosen), quoted(programFolder), sentence(why));
    return notSound(chosen, sentence(why));
}

} // namespace

std::optional<QString> askForDatabaseFile(Form1 &form, const QString &backupFolder)
{
    FileDialogRequest request;
    request.title = QCoreApplication::translate("vialdex::SelectDatabase", "Select Database Backup File");
    request.initialFolder = backupFolder;
    request.filter = QCoreApplication::translate("vialdex::SelectDatabase", "Microsoft Access Database|*.MDB");
    std::optional<QString> file = form.platform().openFileName(&form, request);
    // An answer that names no file counts as a cancel, so callers have one empty result to check.
    if (file && namesNoFile(*file))
        return std::nullopt;
    return file;
}

// A copy of the chosen database as SQLite reads it, in the records folder,
// taken into use as a record set (which also prepares its search keys) and
// read through whole: a file that is not a sound Vialdex database goes no
// further. Throws FileCopyError saying why.
std::unique_ptr<StagedCopy> checkedCopy(Form1 &form, const QString &chosen)
{
    const QString &recordsFolder = form.recordsFolder();
    const auto progress = form.platform().showProgress(
        &form, QCoreApplication::translate("vialdex::SelectDatabase", "Copying the database..."), kPercent,
        Cancel::Offered);
    std::unique_ptr<StagedCopy> copy;
    try {
        copy = std::make_unique<StagedCopy>(chosen, recordsFolder, [&progress](qint64 done, qint64 total) {
            // With 30 MB of 120 MB done this shows 30 * 100 / 120 = 25; a total of 0 shows 100 and
            // avoids dividing by zero. The result of setDone goes back as the CopyProgress answer,
            // where false cancels the copy.
            return progress->setDone(total > 0 ? done * kPercent / total : kPercent);
        }, StagedCopy::Content::CommittedDatabase);
    } catch (const DatabaseCopyError &e) {
        // Only SQLite's errors need rewording; a FileCopyError from StagedCopy, such as a cancel,
        // passes through to the caller unchanged.
        throw FileCopyError(unreadable(chosen, recordsFolder, e));
    }
    try {
        // The record set lives only inside this block, so it is gone before the caller moves the
        // copy into place.
        RecordSet candidate(copy->path());
        candidate.checkIntegrity();
    } catch (const RecordSetError &e) {
        // The text is built while copy still exists; leaving by the exception then destroys it,
        // which removes the temporary file.
        throw FileCopyError(refusedCopy(chosen, recordsFolder, *copy, e));
    }
    return copy;
}

void tellNotReplaced(Form1 &form, const QString &why)
{
    form.platform().showMessage(&form, failureMessage(kNotReplaced, why));
}

void selectDatabase(Form1 &form)
{
    const std::optional<QString> backupFolder = chosenBackupFolder(form);
    if (!backupFolder)
        return;
    const std::optional<QString> chosen = askForDatabaseFile(form, *backupFolder);
    if (!chosen)
        return;
    const QString database = databaseFilePath(form.recordsFolder());
    // Tested before anything is copied or released, so the open database is not disturbed.
    if (isTheDatabaseItself(*chosen, database)) {
        form.platform().showMessage(
            &form, {QCoreApplication::translate("vialdex::SelectDatabase",
                                                "This is the database Vialdex uses now; nothing was changed."),
                    kVialdexCaption, MessageButtons::Ok, MessageIcon::Information});
        return;
    }

    // Declared outside the try block because the move below needs it. A return before a successful
    // move destroys it and so removes the staged file.
    std::unique_ptr<StagedCopy> copy;
    try {
        copy = checkedCopy(form, *chosen);
    } catch (const FileCopyError &e) {
        tellNotReplaced(form, e.message());
        return;
    }
    makeBackupFolder(*backupFolder);
    // The database is closed from here on, so each way out has to end in takeBack or in
    // restartProgram. Releasing it earlier would close it even for a file that is then refused.
    ReleasedDatabase released(form);
    try {
        // The staged file and its destination both come from form.recordsFolder(), as moveTo needs
        // them in the same folder.
        copy->moveTo(database, StagedCopy::Existing::Replace);
    } catch (const FileCopyError &e) {
        tellNotReplaced(form, e.message());
        // The failed move left the old file standing, so that is the one opened again.
        released.takeBack();
        return;
    }
    form.platform().showMessage(&form,
                                {QCoreApplication::translate("vialdex::SelectDatabase",
                                                             "    Vialdex will restart to use this database file    "),
                                 QCoreApplication::translate("vialdex::SelectDatabase", "Select Database Message"),
                                 MessageButtons::Ok, MessageIcon::Information});
    // The new file is already in place, so if Restart cannot be started, takeBack goes on with the
    // new database and not the old one.
    restartProgram(form, released);
}

} // namespace vialdex
