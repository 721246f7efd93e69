#include "app/records/StartUp.h"

#include "app/records/Captions.h"
#include "app/records/DisplayRefresh.h"
#include "app/records/FailureMessage.h"
#include "app/records/Form1.h"
#include "app/records/RecordLimit.h"
#include "app/records/RecordsFolder.h"
#include "app/records/SkipOnFailure.h"
#include "files/ProgramFiles.h"
#include "files/TemporaryFiles.h"
#include "platform/ChameleonButton.h"
#include "platform/Platform.h"
#include "platform/TextBoxes.h"
#include "platform/WindowPlacement.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>
#include <memory>

namespace vialdex {

namespace {

const TranslatedText kCaptionWithoutBackupFolder{
    "vialdex::StartUp", QT_TRANSLATE_NOOP("vialdex::StartUp", "Vialdex - (Database Backup Folder Not Defined)")};
const TranslatedText kRestoreBackup{
    "vialdex::StartUp",
    QT_TRANSLATE_NOOP("vialdex::StartUp", "Restore a backup with File > Database > Select Database.")};
const TranslatedText kRebuildingKeys{
    "vialdex::StartUp",
    QT_TRANSLATE_NOOP("vialdex::StartUp", "Vialdex is rebuilding the search keys of the database. Please wait.")};

void showDatabaseMessage(Form1 &form, const QString &text)
{
    form.platform().showMessage(&form, failureMessage(text));
}

// The caption names the shared database while one is open, so that nobody
// takes it for the file on this computer.
QString captionWithDatabase(Form1 &form, const QString &caption)
{
    const QString &shared = form.Data1().sharedDisplayName();
    if (shared.isEmpty())
        return caption;
    return QCoreApplication::translate("StartUp", "%1 - Shared Database %2").arg(caption, shared);
}

void tellTablesCreated(Form1 &form)
{
    form.platform().showMessage(
        &form, {QCoreApplication::translate("StartUp", "Vialdex made its tables in the empty shared database %1.")
                    .arg(form.Data1().sharedDisplayName()),
                kVialdexCaption, MessageButtons::Ok, MessageIcon::Information});
}

void tellDatabaseDamaged(Form1 &form)
{
    showDatabaseMessage(
        form, QCoreApplication::translate("vialdex::StartUp",
                                          "The database \"%1\" is damaged. Vialdex shows what can still be read "
                                          "from it, but stores nothing more into it.\n\n%2")
                  .arg(form.Data1().databaseName(), kRestoreBackup));
}

// The window is centred on the whole screen, not on its work area.
QRect screenArea(const Form1 &form)
{
    return form.screen()->geometry();
}

// On screen before anything at start-up asks the user, so that a message
// box stands over the window it belongs to.
void showWindow(Form1 &form)
{
    centreAgainWhenFramed(form, [&form] { return screenArea(form); });
    form.show();
}

void showUnsortedOrderLabel(Form1 &form)
{
    form.ui.Label18->show();
    form.ui.Label19->hide();
    form.ui.Label20->hide();
}

void showNormalModeLabel(Form1 &form)
{
    form.ui.Label9->hide();
    form.ui.Label10->show();
    form.ui.Label17->hide();
}

void showRecordOfNormalMode(Form1 &form)
{
    loadStructurePicture(form);
    refreshPositionLabel(form);
    refreshLinkHosts(form);
}

// Makes the backup folder again if it was removed. One level only, like the
// folder choice that made it: a folder whose parent is gone (a drive that is
// not attached) is not made up. A setting that is empty or not an absolute
// path names no folder.
void recreateBackupFolder(const QString &folder)
{
    if (QDir::isAbsolutePath(folder))
        makeBackupFolder(folder);
}

void setBackupCommandsEnabled(Form1 &form, bool enabled)
{
    form.ui.mnuBackup->setEnabled(enabled);
    form.ui.mnuSelectBackup->setEnabled(enabled);
}

void readBackupFolderSetting(Form1 &form)
{
    BackupFolderSetting &setting = form.backupSetting();
    if (!setting.fileExists()) {
        setBackupCommandsEnabled(form, false);
        form.setWindowTitle(captionWithDatabase(form, kCaptionWithoutBackupFolder));
        return;
    }
    // A file that cannot be read gives an empty setting; the commands are
    // enabled all the same, as for any setting file that exists.
    form.setWindowTitle(captionWithDatabase(form, kVialdexCaption));
    skipOnFailure([&setting] { setting.load(); });
    setBackupCommandsEnabled(form, true);
}

// The copies of Select Database (in the program folder) and of Backup (in
// the backup folder) that a crash cut short, each as large as the database.
// Only at start-up: later, a copy of this instance may be under way, which
// the look at whether a file is held must not touch (closing any descriptor
// of a file ends SQLite's locks on it). A backup folder that is not an
// absolute path names no folder.
void removeCopiesCutShort(const Form1 &form)
{
    removeStagedCopyLeftovers(form.recordsFolder());
    if (QDir::isAbsolutePath(form.backupFolder()))
        removeStagedCopyLeftovers(form.backupFolder());
}

} // namespace

void startUp(Form1 &form, const QString &notice)
{
    runLoadSequence(form);
    showWindow(form);
    if (!notice.isEmpty())
        form.platform().showMessage(&form, {notice, kVialdexCaption, MessageButtons::Ok, MessageIcon::Information});
    openDatabaseAtStart(form);
    runActivationSequence(form);
    removeCopiesCutShort(form); // once the backup folder setting is read
}

// None of these steps can fail.
void runLoadSequence(Form1 &form)
{
    form.winId(); // the native window first: its frame is then as large as the platform knows it
    centreFrameOn(form, screenArea(form));
    showUnsortedOrderLabel(form);
    form.ui.Text3->setText(QStringLiteral("/"));
    form.Data1().setDatabaseName(databaseFilePath(form.recordsFolder()));
}

// A long rebuild of the search keys shows a progress window, made when the
// record store first reports progress.
void openDatabaseAtStart(Form1 &form)
{
    form.Data1().setDamageHandler([&form] { tellDatabaseDamaged(form); });
    std::unique_ptr<ProgressView> progress;
    const auto showProgress = [&form, &progress](int percent) {
        if (!progress)
            progress = form.platform().showProgress(&form, kRebuildingKeys, 100, Cancel::NotOffered);
        progress->setDone(percent);
    };
    try {
        form.Data1().open(showProgress);
        if (form.Data1().sharedTablesCreated())
            tellTablesCreated(form);
        else if (form.Data1().sharedDatabase().isEmpty() && !canSaveInto(form.Data1().databaseName()))
            showDatabaseMessage(form, readOnlyDatabaseText(form.Data1().databaseName()));
    } catch (const DatabaseOpenError &e) {
        const bool damaged = e.reason() == DatabaseOpenError::Reason::Damaged;
        showDatabaseMessage(form, damaged ? e.message() + QStringLiteral("\n\n") + kRestoreBackup : e.message());
    }
}

// The steps that need the record set or a file are skipped when they fail;
// the others cannot fail.
void runActivationSequence(Form1 &form)
{
    Form1::Controls &ui = form.ui;
    form.lockEntryFields();
    ui.nameoptbtn->setChecked(true);
    ui.browsebtn->setEnabled(false);
    ui.mnuUpdate->setEnabled(false);
    ui.mnuNew->setEnabled(true);
    ui.mnuExport->menuAction()->setEnabled(true);
    ui.mnuPrint->setEnabled(true);
    ui.Text1->setEnabled(false);
    ui.Text2->setEnabled(false);
    showNormalModeLabel(form);
    reRootImagePath(form);
    if (checkRecordLimit(form))
        showRecordOfNormalMode(form);
    removeInstallerFiles(form.programFolder()); // a download runs only while this window is hidden
    recreateBackupFolder(form.backupFolder()); // the value held before the setting file is read again
    readBackupFolderSetting(form);
    clearEmptyPicture(form);
}

} // namespace vialdex
