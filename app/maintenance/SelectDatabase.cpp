#include "SelectDatabase.h"

#include "BackupFolder.h"
#include "Handover.h"
#include "StagedCopy.h"

#include "records/Captions.h"
#include "records/FailureMessage.h"
#include "records/Form1.h"
#include "records/ProgramFiles.h"
#include "records/RecordSet.h"

#include "Platform.h"

#include <QFileInfo>

#include <memory>

namespace vialdex {

namespace {

const QString kNotReplaced = QStringLiteral("The database was not replaced.");

std::optional<QString> askForDatabaseFile(Form1 &form, const QString &backupFolder)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Select Database Backup File");
    request.initialFolder = backupFolder;
    request.filter = QStringLiteral("Microsoft Access Database|*.MDB");
    std::optional<QString> file = form.platform().openFileName(&form, request);
    if (file && namesNoFile(*file))
        return std::nullopt;
    return file;
}

bool isTheDatabaseItself(const QString &chosen, const QString &database)
{
    return QFileInfo(chosen).canonicalFilePath() == QFileInfo(database).canonicalFilePath();
}

// A copy of the chosen file in the program folder, taken into use as a
// record set (which also prepares its search keys) and read through whole:
// a file that is not a sound Vialdex database goes no further. Throws
// FileCopyError or RecordSetError.
std::unique_ptr<StagedCopy> checkedCopy(Form1 &form, const QString &chosen)
{
    const auto progress = form.platform().showProgress(&form, QStringLiteral("Copying the database..."),
                                                       QFileInfo(chosen).size(), Cancel::Offered);
    auto copy = std::make_unique<StagedCopy>(chosen, form.programFolder(),
                                             [&progress](qint64 done, qint64) { return progress->setDone(done); });
    RecordSet candidate(copy->path());
    candidate.checkIntegrity();
    return copy;
}

} // namespace

void selectDatabase(Form1 &form)
{
    const std::optional<QString> backupFolder = chosenBackupFolder(form);
    if (!backupFolder)
        return;
    const std::optional<QString> chosen = askForDatabaseFile(form, *backupFolder);
    if (!chosen)
        return;
    const QString database = databaseFilePath(form.programFolder());
    if (isTheDatabaseItself(*chosen, database)) {
        form.platform().showMessage(&form, {QStringLiteral("This is the database Vialdex uses now; nothing was changed."),
                                            kVialdexCaption, MessageButtons::Ok, MessageIcon::Information});
        return;
    }

    std::unique_ptr<StagedCopy> copy;
    try {
        copy = checkedCopy(form, *chosen);
    } catch (const FileCopyError &e) {
        form.platform().showMessage(&form, failureMessage(kNotReplaced, e.message()));
        return;
    } catch (const RecordSetError &e) {
        form.platform().showMessage(&form, failureMessage(kNotReplaced, QStringLiteral("\"%1\" is not a sound Vialdex database. %2")
                                                                             .arg(*chosen, e.message())));
        return;
    }
    makeBackupFolder(*backupFolder);
    ReleasedDatabase released(form);
    try {
        copy->moveTo(database, StagedCopy::Existing::Replace);
    } catch (const FileCopyError &e) {
        form.platform().showMessage(&form, failureMessage(kNotReplaced, e.message()));
        released.takeBack();
        return;
    }
    form.platform().showMessage(&form, {QStringLiteral("    Vialdex will restart to use this database file    "),
                                        QStringLiteral("Select Database Message"), MessageButtons::Ok,
                                        MessageIcon::Information});
    restartProgram(form, released);
}

} // namespace vialdex
