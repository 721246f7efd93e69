// Database maintenance in the window: the options window and its backup
// folder setting, the dated backup with its restart, Select Database and
// Clear Database, with every message as the user sees it, the files read
// back afterwards, and the faults that must lose nothing.
#include "app/maintenance/Backup.h"
#include "app/maintenance/BackupFolder.h"
#include "app/maintenance/Form3.h"
#include "app/maintenance/SelectDatabase.h"
#include "app/records/Form1.h"
#include "platform/ChameleonButton.h"
#include "platform/TextBoxes.h"
#include "platform/Twips.h"
#include "tests/support/Files.h"
#include "tests/support/Messages.h"
#include "tests/support/Permissions.h"
#include "tests/support/SqliteShell.h"
#include "tests/support/WindowTest.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QScopeGuard>
#include <QtTest>

#include <SQLiteCpp/SQLiteCpp.h>

using namespace vialdex;
using namespace vialdex::test;

namespace {

// The blanks at both ends belong to the message and are compared with it, so trimming them here
// would fail the test.
const QString kEmptyTableText = QStringLiteral("              Database is empty !!!                             ");
const QString kConfirmBackupText =
    QStringLiteral("After the backup of database, Vialdex will restart. Are you sure to proceed? ");
const QString kSelectedText = QStringLiteral("    Vialdex will restart to use this database file    ");
const QString kNoFolderText = QStringLiteral("No backup folder is chosen yet. Choose one first in Tools > Options.");
// The run of blanks before the question is part of the text. The clearing test also checks the
// length of 201 characters, so a blank lost here is noticed.
const QString kClearWarningText = QStringLiteral(
    "This action will DELETE the complete database FOREVER !!!. Please CANCEL this process and make a quick backup "
    "of currennt database.                 ARE YOU SURE, YOU WANT TO DELETE THE ENTIRE DATABASE?");

// Day, month, hour, minute and second are all below ten, so a file name built from them shows
// whether its parts are padded with zeros.
const QDateTime kMorning(QDate(2025, 1, 3), QTime(9, 5, 7));
// Twelve hours after kMorning to the second. A name made with a 12-hour clock would be the same
// for both moments.
const QDateTime kEvening(QDate(2025, 1, 3), QTime(21, 5, 7));

// Three names let a test tell the positions apart: ETHANOL is the second record and WATER the
// last, so a window thrown back to the first would show ACETONE.
std::vector<ChemicalRecord> threeRecords()
{
    return {record(QStringLiteral("ACETONE"), {{Column::CAS, QStringLiteral("67-64-1")}}),
            record(QStringLiteral("ETHANOL"), {{Column::CAS, QStringLiteral("64-17-5")}}),
            record(QStringLiteral("WATER"), {{Column::CAS, QStringLiteral("7732-18-5")}})};
}

// Hidden files are listed too, so that a temporary copy or a journal left behind makes a
// comparison fail. The result is sorted by name, with capitals first: Vialdex.mdb stands before
// chosen.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

QString integrityOf(const QString &path)
{
    // Opened read-only, the check can neither create a missing file nor change the one it looks
    // at. A file that cannot be opened throws.
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    // For a sound database SQLite answers with a single row, "ok". Otherwise the first value is
    // the first problem found.
    return QString::fromStdString(db.execAndGet("PRAGMA integrity_check").getString());
}

// Records enough that a change of every one of them no longer fits SQLite's
// page cache of one page: SQLite writes the changed pages into the file
// before the commit, and only its journal holds what they were.
std::vector<ChemicalRecord> manyRecords()
{
    std::vector<ChemicalRecord> records;
    // The notes alone come to 600 * 200 = 120,000 characters. The names run from CHEMICAL 0 to
    // CHEMICAL 599, so the row with rowid 1 is CHEMICAL 0.
    for (int i = 0; i < 600; ++i)
        records.push_back(record(QStringLiteral("CHEMICAL %1").arg(i), {{Column::SpecialNote, QString(200, 'n')}}));
    return records;
}

// A change of every record that a writer killed before its commit leaves
// half in the file, with a hot journal beside it.
const QString kChangeCutShort =
    QStringLiteral("PRAGMA cache_size = 1; BEGIN; UPDATE DATA1 SET Name = 'HALF DONE', SpecialNote = 'half';");

// Whether the file's header says rollback journal (1) rather than
// write-ahead log (2): its read and write versions.
bool usesRollbackJournal(const QString &database)
{
    // The two version bytes are at offsets 18 and 19, so the first 20 bytes are enough. The size
    // is tested before they are read, and a shorter or empty file gives false.
    const QByteArray header = fileBytes(database).left(20);
    return header.size() == 20 && header[18] == 1 && header[19] == 1;
}

// Looks the window up by its object name among the children of the form and gives null while there
// is none, which is how closing is recognised in choosingTheBackupFolder.
Form3 *optionsWindow(const Form1 &form) { return form.findChild<Form3 *>(QStringLiteral("Form3")); }

// The options window as the user gets it: opened from the Tools menu and
// active.
Form3 *openOptions(Form1 &form)
{
    trigger(form.ui.mnuOptions);
    Form3 *options = optionsWindow(form);
    if (options)
        options->activateWindow();
    // A window becomes active some time after it was asked to, so this waits for it. Null means
    // either that the window did not open or that it did not become active in time; callers check
    // for it before using the pointer.
    return options && QTest::qWaitForWindowActive(options) ? options : nullptr;
}

} // namespace

// A test puts the files in place, opens the form, queues its answers and triggers a command, then
// compares the messages, the programs started and the files. A restart is seen as an entry in
// startedPrograms. Where the bytes of the database are compared, the window is closed first.
class TestMaintenance : public WindowTest {
    Q_OBJECT

    QString backupFolder() const { return m_folder->filePath(QStringLiteral("chosen/BackupVialdex")); }

    // A backup folder chosen before this start.
    void defineBackupFolder() const
    {
        // Makes both levels, chosen and BackupVialdex, since neither exists in a new folder.
        QVERIFY(QDir().mkpath(backupFolder()));
        // The same form that the options window writes: the path in UTF-8, ended by CR LF. It has
        // to be there before the form is opened.
        m_folder->writeFile(QStringLiteral("sc-folder.txt"), backupFolder().toUtf8() + "\r\n");
    }

    // The main window becomes active again after the options window closed.
    void closeOptions(Form1 &form, Form3 *options)
    {
        click(options->chameleonButton2);
        form.activateWindow();
        // Waits until the form is really active, so that what follows does not run while the focus
        // is still moving.
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }

    // SQLite names its rollback journal after the database file with this ending.
    // failedClearKeepsEveryRecord puts a folder in that place.
    QString journalPath() const { return m_folder->databasePath() + QStringLiteral("-journal"); }

private slots:
    void init()
    {
        newFolder();
        // A fixed time makes the backup's name known in advance: Vialdex030125-090507.mdb. The
        // failure tests rely on it to put something in that place before the backup starts.
        m_platform.clock = kMorning;
    }
    void cleanup() { closeWindow(); }

    // The options window as laid out, before any folder is chosen.
    void optionsWindowLayout()
    {
        Form1 &form = openOn(threeRecords());
        Form3 *options = openOptions(form);
        QVERIFY(options);
        QCOMPARE(options->windowTitle(), QStringLiteral("Options"));
        QVERIFY(options->isModal());
        QVERIFY(!(options->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // The layout is given in twips, 1440 to the inch. At 96 dots an inch a pixel is 15 twips,
        // which makes 7935 by 1965 twips 529 by 131 pixels.
        QCOMPARE(options->size(), QSize(twipsToPixels(7935), twipsToPixels(1965)));
        const QPoint offset = options->frameGeometry().center() - options->screen()->geometry().center();
        // One pixel of difference is allowed because the centre of a rectangle is rounded to whole
        // pixels, for the window as well as for the screen.
        QVERIFY2(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));

        auto *frame = options->findChild<QGroupBox *>(QStringLiteral("Frame2"));
        QVERIFY(frame);
        QCOMPARE(frame->title(), QStringLiteral("Database Backup Folder"));
        QCOMPARE(frame->geometry(), twipsRect(120, 240, 7695, 975));
        QCOMPARE(frame->font().pointSizeF(), 9.0);
        // The parent is checked first because the place of Text1 in the next check is measured
        // from the frame's corner, not from the window's.
        QCOMPARE(options->Text1->parentWidget(), frame);
        QCOMPARE(options->Text1->geometry(), twipsRect(120, 360, 7455, 375));
        QCOMPARE(options->Text1->font().pointSizeF(), 8.25);
        // The prompt ends with a line break, which belongs to the text. It is shown as long as no
        // folder has been chosen.
        QCOMPARE(options->Text1->toPlainText(), QStringLiteral("Select Backup Folder for Database\n"));
        // Both buttons share size, height and font and differ in caption, tooltip and left edge.
        // Select ends at 1620 + 2295 = 3915 twips and Close begins at 4020, which leaves a gap of
        // 105.
        for (auto [button, caption, tooltip, place] :
             {std::tuple{options->chameleonButton1, "Select", "Select Database Backup folder",
                         twipsRect(1620, 1440, 2295, 375)},
              std::tuple{options->chameleonButton2, "Close", "Close", twipsRect(4020, 1440, 2295, 375)}}) {
            QCOMPARE(button->text(), QString::fromLatin1(caption));
            QCOMPARE(button->toolTip(), QString::fromLatin1(tooltip));
            QCOMPARE(button->geometry(), place);
            QCOMPARE(button->font().family(), QStringLiteral("Arial"));
            QCOMPARE(button->font().pointSizeF(), 9.75);
            QVERIFY(button->font().bold());
        }
    }

    void backupFolderName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("backupFolder");
        QTest::newRow("a folder") << "/home/chemist/Data" << "/home/chemist/Data/BackupVialdex";
        // The root already ends with a slash. Adding another before the name would give
        // "//BackupVialdex".
        QTest::newRow("the root folder") << "/" << "/BackupVialdex";
        QTest::newRow("blanks and commas") << "/media/usb disk, 2" << "/media/usb disk, 2/BackupVialdex";
    }
    void backupFolderName()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, backupFolder);
        // The name is worked out from the text of the path; the test makes none of these folders.
        QCOMPARE(backupFolderIn(chosen), backupFolder);
    }

    // Select writes the one line of the setting file and makes the folder;
    // the main window follows once the options window has closed.
    void choosingTheBackupFolder()
    {
        Form1 &form = openOn(threeRecords());
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // There is no setting file in the new folder, so the program starts with the caption for
        // an undefined folder and with the backup command switched off.
        QCOMPARE(form.windowTitle(), kNotDefinedCaption);
        QVERIFY(!form.ui.mnuBackup->isEnabled());

        // The blank and the comma in the name show that the path goes into the setting as it is,
        // without quoting or splitting.
        const QString chosen = m_folder->filePath(QStringLiteral("my, data"));
        QVERIFY(QDir().mkpath(chosen));
        Form3 *options = openOptions(form);
        QVERIFY(options);
        // After a cancelled dialog no setting file may appear and the prompt must stay in the box.
        m_platform.answerFolder(std::nullopt); // cancelled first
        click(options->chameleonButton1);
        QVERIFY(!QFile::exists(m_folder->filePath(QStringLiteral("sc-folder.txt"))));
        QCOMPARE(options->Text1->toPlainText(), QStringLiteral("Select Backup Folder for Database\n"));

        m_platform.answerFolder(chosen);
        click(options->chameleonButton1);
        // The prompt is expected twice, once for the cancelled dialog and once for the answered
        // one. This has to be compared before the third click below adds another.
        QCOMPARE(m_platform.folderDialogs,
                 QStringList(2, QStringLiteral("Select Backup folder for Database: Suppose, folder ABC is selected. "
                                               "Then Backup folder will be ABC/BackupVialdex")));
        const QString expected = chosen + QStringLiteral("/BackupVialdex");
        QCOMPARE(options->Text1->toPlainText(), expected);
        QCOMPARE(fileBytes(m_folder->filePath(QStringLiteral("sc-folder.txt"))), expected.toUtf8() + "\r\n");
        QVERIFY(QFileInfo(expected).isDir());

        // Choosing again replaces the line and reuses the folder.
        m_platform.answerFolder(chosen);
        click(options->chameleonButton1);
        // The same bytes as before show that the line was replaced and not added to.
        QCOMPARE(fileBytes(m_folder->filePath(QStringLiteral("sc-folder.txt"))), expected.toUtf8() + "\r\n");
        // Finding the folder there already is no failure, so the second choice passes without a
        // message.
        QVERIFY(m_platform.messages.empty());

        closeOptions(form, options);
        // The window and the caption change while events are handled, not at the click itself, so
        // these two checks are retried for a while.
        QTRY_VERIFY(!optionsWindow(form));
        QTRY_COMPARE(form.windowTitle(), kVialdexCaption);
        QVERIFY(form.ui.mnuBackup->isEnabled());
        QVERIFY(form.ui.mnuSelectBackup->isEnabled());

        // Opened again, the window shows the folder in force.
        trigger(form.ui.mnuOptions);
        QCOMPARE(optionsWindow(form)->Text1->toPlainText(), expected);
    }

    void optionsWindowSaysWhatCouldNotBeWritten_data()
    {
        // Blocking one of the two writes at a time shows that each has its own message, with its
        // own first sentence.
        QTest::addColumn<bool>("settingBlocked"); // else the backup folder is
        QTest::addColumn<QString>("text");        // %1: the program folder
        QTest::newRow("setting file")
            << true << "The backup folder was not saved.\n\nCannot write the backup folder setting "
                       "\"%1/sc-folder.txt\": Filename refers to a directory.";
        QTest::newRow("backup folder")
            << false << "The backup folder \"%1/chosen/BackupVialdex\" was not created.\n\n"
                        "A file of that name is in the way.";
    }
    // Each reason is said in a sentence of its own, with its full stop.
    void optionsWindowSaysWhatCouldNotBeWritten()
    {
        QFETCH(bool, settingBlocked);
        QFETCH(QString, text);
        const QString chosen = m_folder->filePath(QStringLiteral("chosen"));
        QVERIFY(QDir().mkpath(chosen));
        if (settingBlocked) // no file can replace a folder of the setting file's name
            QVERIFY(QDir().mkdir(m_folder->filePath(QStringLiteral("sc-folder.txt"))));
        else // a plain file where the backup folder would go
            m_folder->writeFile(QStringLiteral("chosen/BackupVialdex"), "not a folder");

        Form1 &form = openOn(threeRecords());
        trigger(form.ui.mnuOptions);
        m_platform.answerFolder(chosen);
        click(optionsWindow(form)->chameleonButton1);
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        // Puts the path of the program folder in place of %1, since that path is known just when
        // the test runs.
        verifyMessage(m_platform.messages.front(), text.arg(m_folder->path()), kVialdexCaption, MessageButtons::Ok,
                      MessageIcon::Critical);
        // A file in the way must keep its content. With the setting blocked no plain file of that
        // name was written, so there are no bytes to read.
        QCOMPARE(fileBytes(m_folder->filePath(QStringLiteral("chosen/BackupVialdex"))),
                 settingBlocked ? QByteArray() : QByteArray("not a folder"));
    }

    void backupFileNameFromTheClock_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("name");
        // Day, month and year with two digits each, then a dash, then hour, minute and second: 3
        // January 2025 at 9:05:07 gives 030125-090507.
        QTest::newRow("morning") << kMorning << "Vialdex030125-090507.mdb";
        QTest::newRow("evening") << kEvening << "Vialdex030125-210507.mdb";
        // One second before the new year all parts are at their highest, and the name must still
        // say year 24.
        QTest::newRow("last second of the year") << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))
                                                 << "Vialdex311224-235959.mdb";
    }
    void backupFileNameFromTheClock()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, name);
        QCOMPARE(backupFileName(moment), name);
    }

    // A confirmed backup: the copy under the dated name, the message naming
    // it, Restart started from the program folder, and the window closed.
    void backupCopiesAndRestarts_data()
    {
        QTest::addColumn<bool>("emptyTable");
        QTest::addColumn<QDateTime>("moment");
        QTest::newRow("records, morning") << false << kMorning;
        QTest::newRow("records, evening") << false << kEvening;
        QTest::newRow("empty table") << true << kMorning;
    }
    void backupCopiesAndRestarts()
    {
        QFETCH(bool, emptyTable);
        QFETCH(QDateTime, moment);
        defineBackupFolder();
        // With the table empty the backup is still made, after an additional notice.
        Form1 &form = openOn(emptyTable ? std::vector<ChemicalRecord>{} : threeRecords());
        form.show();
        // Set after the window was opened and before the command, because the name must come from
        // the moment of the backup and not from the start of the program.
        m_platform.clock = moment;
        // Answers are used in the order they were queued. The notice about the empty table comes
        // before the question, so its answer has to be queued before the Yes.
        if (emptyTable)
            m_platform.answerMessage(MessageResult::Ok);
        m_platform.answerMessage(MessageResult::Yes);
        trigger(form.ui.mnuBackup);

        const QString backup = backupFolder() + QStringLiteral("/") + backupFileName(moment);
        // Counts through the messages, so that the checks after the optional notice hold at either
        // position: the question is message 0 with records and message 1 without.
        std::size_t i = 0;
        QCOMPARE(m_platform.messages.size(), std::size_t(emptyTable ? 3 : 2));
        if (emptyTable)
            verifyMessage(m_platform.messages[i++], kEmptyTableText, QStringLiteral("Database Empty Message"),
                          MessageButtons::Ok, MessageIcon::Information);
        verifyMessage(m_platform.messages[i++], kConfirmBackupText, QStringLiteral("Backup and Restart Vialdex"),
                      MessageButtons::YesNo, MessageIcon::Question, 2);
        verifyMessage(m_platform.messages[i++], QStringLiteral("Database file has been saved to ") + backup,
                      QStringLiteral("Backup Database Message"), MessageButtons::Ok, MessageIcon::Information);
        QCOMPARE(m_platform.startedPrograms, QStringList{m_folder->filePath(QStringLiteral("Restart"))});
        QVERIFY(!form.isVisible());
        // The backup is the sole entry, hidden ones included, so no partial or temporary file was
        // left beside it.
        QCOMPARE(filesIn(backupFolder()), QStringList{backupFileName(moment)});
        QCOMPARE(integrityOf(backup), QStringLiteral("ok"));
        // The copy carries the same permissions as the database it was made from.
        QCOMPARE(QFile::permissions(backup), QFile::permissions(m_folder->databasePath()));
        closeWindow();
        // The two files are compared after the window was closed, when the form no longer works on
        // the database.
        QCOMPARE(fileBytes(backup), fileBytes(m_folder->databasePath()));
        // Reading the backup as a database shows that the records are in it, and that a backup of
        // an empty table still has the table.
        QCOMPARE(namesOf(storedRecords(backup)).size(), emptyTable ? 0 : 3);
    }

    void backupAnsweredNoChangesNothing()
    {
        defineBackupFolder();
        Form1 &form = openOn(threeRecords());
        // Moving to the last record first makes a lost position visible: a form that had been
        // opened again would show ACETONE.
        lastRecordOf(form);
        m_platform.answerMessage(MessageResult::No);
        trigger(form.ui.mnuBackup);
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        QVERIFY(m_platform.startedPrograms.isEmpty());
        QVERIFY(filesIn(backupFolder()).isEmpty());
        QCOMPARE(boxText(form.ui.nametxt), QStringLiteral("WATER"));
        QVERIFY(form.Data1().hasRecordset());
    }

    // Reached without a backup folder (the menu items are disabled then,
    // but a keyboard shortcut reaches the commands): the user is told,
    // nothing else happens.
    void withoutBackupFolderTheCommandsSaySo_data()
    {
        // Null and empty mean different things here. QString() leaves the setting file out, while
        // QString("") writes one with no content and "\r\n" one with a blank line.
        QTest::addColumn<QString>("setting"); // null: no setting file
        QTest::addColumn<bool>("backup");     // else Select Database
        QTest::newRow("backup, no setting file") << QString() << true;
        QTest::newRow("backup, empty setting") << QString("\r\n") << true;
        QTest::newRow("select, no setting file") << QString() << false;
        QTest::newRow("select, empty setting") << QString("") << false;
    }
    void withoutBackupFolderTheCommandsSaySo()
    {
        QFETCH(QString, setting);
        QFETCH(bool, backup);
        if (!setting.isNull())
            m_folder->writeFile(QStringLiteral("sc-folder.txt"), setting.toUtf8());
        // The two commands are called as functions, because their menu items are disabled without
        // a folder and triggering them would do nothing.
        Form1 &form = openOn(threeRecords());
        (backup ? backupDatabase : selectDatabase)(form);
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyMessage(m_platform.messages.front(), kNoFolderText, kVialdexCaption, MessageButtons::Ok,
                      MessageIcon::Exclamation);
        // The user is told before being asked for a file, so no dialog opens and nothing is
        // restarted.
        QVERIFY(m_platform.openDialogs.empty());
        QVERIFY(m_platform.startedPrograms.isEmpty());
        QVERIFY(form.Data1().hasRecordset());
    }

    // A backup that cannot be made is told, leaves nothing half-written,
    // and the program goes on where it was instead of restarting.
    void failedBackupIsToldAndNothingRestarts_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        // The three faults block the backup at different steps: here the folder itself cannot be
        // made, and in the other two the name of the backup is already taken, by a folder or by a
        // file.
        QTest::newRow("a file where the folder goes") << "folder is a file" << "cannot be created";
        QTest::newRow("a folder where the backup goes") << "backup is a folder" << "is there already";
        QTest::newRow("a backup of the same name") << "backup exists" << "is there already";
    }
    void failedBackupIsToldAndNothingRestarts()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        // Written here and not through defineBackupFolder, which would also make the folder, and
        // in the first case a plain file has to stand in its place.
        m_folder->writeFile(QStringLiteral("sc-folder.txt"), backupFolder().toUtf8() + "\r\n");
        const QString backup = backupFolder() + QStringLiteral("/") + backupFileName(kMorning);
        if (fault == QLatin1String("folder is a file")) {
            m_folder->writeFile(QStringLiteral("chosen/BackupVialdex"), "in the way");
        } else {
            QVERIFY(QDir().mkpath(backupFolder()));
            if (fault == QLatin1String("backup is a folder"))
                QVERIFY(QDir().mkdir(backup));
            else
                m_folder->writeFile(QStringLiteral("chosen/BackupVialdex/") + backupFileName(kMorning), "older backup");
        }
        // Remembers what was in the folder before the attempt. In the case where a file stands in
        // its place there is nothing to list, and the comparison at the end is skipped too.
        const QStringList before = QFileInfo(backupFolder()).isDir() ? filesIn(backupFolder()) : QStringList{};

        Form1 &form = openOn(threeRecords());
        form.show();
        // The second record is shown before the backup, so that coming back to it differs from
        // simply starting again at the first.
        nextRecordOf(form);
        m_platform.answerMessage(MessageResult::Yes);
        trigger(form.ui.mnuBackup);

        // The question answered with Yes, then the failure. The message that a backup was saved
        // must not appear.
        QCOMPARE(m_platform.messages.size(), std::size_t(2));
        const MessageBoxRequest &failure = m_platform.messages.back();
        QVERIFY2(failure.text.startsWith(QStringLiteral("The database was not backed up.\n\n")),
                 qPrintable(failure.text));
        // The first sentence is compared exactly, but of the reason just the words that tell the
        // cases apart.
        QVERIFY2(failure.text.contains(reason), qPrintable(failure.text));
        QCOMPARE(failure.icon, MessageIcon::Critical);
        QCOMPARE(failure.caption, kVialdexCaption);
        QVERIFY(m_platform.startedPrograms.isEmpty());
        QVERIFY(form.isVisible());
        // Back where it was, with the database held again.
        QCOMPARE(boxText(form.ui.nametxt), QStringLiteral("ETHANOL"));
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("2"));
        QVERIFY(form.Data1().hasRecordset());
        if (QFileInfo(backupFolder()).isDir())
            QCOMPARE(filesIn(backupFolder()), before);
        // An earlier backup under the same name is never overwritten; its content must still be
        // there.
        if (fault == QLatin1String("backup exists"))
            QCOMPARE(fileBytes(backup), QByteArray("older backup"));
        QCOMPARE(namesOf(storedAfterClosing()), (QStringList{"ACETONE", "ETHANOL", "WATER"}));
    }

    // Select Database takes a sound backup into use and restarts on it.
    void selectingABackup()
    {
        defineBackupFolder();
        const QString backup = backupFolder() + QStringLiteral("/Vialdex010125-120000.mdb");
        {
            // The backup comes from a second program folder with one record of its own, so the
            // name OLD BENZENE proves afterwards which database is in use.
            ProgramFolder other;
            other.writeDatabase({record(QStringLiteral("OLD BENZENE"))});
            QVERIFY(QFile::copy(other.databasePath(), backup));
        }
        // A backup kept read-only: the database taken into use from it is
        // still the program's to write.
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        QVERIFY(QFile::setPermissions(backup, readOnly));
        // Kept for the end, where the same bytes show that the chosen backup was read and not
        // moved or changed.
        const QByteArray chosenBytes = fileBytes(backup);
        Form1 &form = openOn(threeRecords());
        form.show();
        m_platform.answerFileDialog(backup);
        trigger(form.ui.mnuSelectBackup);

        QCOMPARE(m_platform.openDialogs.size(), std::size_t(1));
        const FileDialogRequest &dialog = m_platform.openDialogs.front();
        QCOMPARE(dialog.title, QStringLiteral("Select Database Backup File"));
        // The dialog starts in the folder from the setting, where the dated backups are.
        QCOMPARE(dialog.initialFolder, backupFolder());
        QCOMPARE(dialog.filter, QStringLiteral("Microsoft Access Database|*.MDB"));
        QCOMPARE(dialog.filterIndex, 1);
        QVERIFY(dialog.fileName.isEmpty());
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyMessage(m_platform.messages.front(), kSelectedText, QStringLiteral("Select Database Message"),
                      MessageButtons::Ok, MessageIcon::Information);
        QCOMPARE(m_platform.startedPrograms, QStringList{m_folder->filePath(QStringLiteral("Restart"))});
        QVERIFY(!form.isVisible());
        closeWindow();
        QCOMPARE(namesOf(storedRecords(m_folder->databasePath())), QStringList{"OLD BENZENE"});
        const QFileDevice::Permissions taken = QFile::permissions(m_folder->databasePath());
        // The database taken into use can be read by the same users as the backup and gains the
        // right to write for its owner. Group and others must not gain it.
        QVERIFY(taken.testFlags(readOnly | QFileDevice::WriteOwner));
        QVERIFY(!taken.testAnyFlags(QFileDevice::WriteGroup | QFileDevice::WriteOther));
        QCOMPARE(fileBytes(backup), chosenBytes); // the backup itself stays as it was
        // Nothing else may remain in the program folder: no hidden copy, no journal and no second
        // database.
        QCOMPARE(filesIn(m_folder->path()), (QStringList{"Vialdex.mdb", "chosen", "sc-folder.txt"}));
    }

    // Only a sound Vialdex database replaces the database; anything else is
    // refused, and the database file stays byte for byte.
    void selectRefusesWhatIsNoSoundDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("random bytes") << "random";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("SQLite without DATA1") << "foreign";
        QTest::newRow("DATA1 without all columns") << "short table";
        QTest::newRow("truncated backup") << "truncated";
    }
    void selectRefusesWhatIsNoSoundDatabase()
    {
        QFETCH(QString, kind);
        defineBackupFolder();
        const QString chosen = backupFolder() + QStringLiteral("/chosen.mdb");
        if (kind == QLatin1String("random")) {
            QByteArray bytes;
            // A formula gives the same bytes on each run. The first is 13 and the second (7919 +
            // 13) % 251 = 151, so the file does not begin with the text that marks an SQLite
            // database.
            for (int i = 0; i < 8192; ++i)
                bytes.append(static_cast<char>((i * 7919 + 13) % 251));
            m_folder->writeFile(QStringLiteral("chosen/BackupVialdex/chosen.mdb"), bytes);
        } else if (kind == QLatin1String("empty")) {
            // SQLite opens a file of zero bytes as a database without tables, so being able to
            // open the file is not enough to accept it.
            m_folder->writeFile(QStringLiteral("chosen/BackupVialdex/chosen.mdb"), QByteArray());
        } else if (kind == QLatin1String("foreign") || kind == QLatin1String("short table")) {
            // Both are real SQLite files, one without the table DATA1 and one with two of its
            // columns. The connection closes at the end of this block, before the program reads
            // the file.
            SQLite::Database db(chosen.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec(kind == QLatin1String("foreign") ? "CREATE TABLE Recipes (Title TEXT)"
                                                     : "CREATE TABLE DATA1 (Name TEXT, CAS TEXT)");
        } else {
            std::vector<ChemicalRecord> many;
            for (int i = 0; i < 2000; ++i)
                many.push_back(
                    record(QStringLiteral("CHEMICAL %1").arg(i), {{Column::SpecialNote, QString(200, 'n')}}));
            ProgramFolder other;
            other.writeDatabase(many);
            const QByteArray whole = fileBytes(other.databasePath());
            // Half of a large database still begins with a valid header, but the later pages it
            // refers to are gone. A check of the header alone would accept it.
            m_folder->writeFile(QStringLiteral("chosen/BackupVialdex/chosen.mdb"), whole.left(whole.size() / 2));
        }
        m_folder->writeDatabase(threeRecords());
        // Taken before the program opens the database, so any change made from then on shows in
        // the comparison at the end.
        const QByteArray before = fileBytes(m_folder->databasePath());

        // The database was written above and its bytes noted, so the form is opened on it as it
        // stands and not through openOn, which takes the records to write.
        Form1 &form = open();
        // Drops what was noted while opening, so that the count of messages below starts at the
        // choice of the file.
        m_platform.clear();
        m_platform.answerFileDialog(chosen);
        trigger(form.ui.mnuSelectBackup);

        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        const MessageBoxRequest &message = m_platform.messages.front();
        QVERIFY2(message.text.startsWith(QStringLiteral("The database was not replaced.\n\n")),
                 qPrintable(message.text));
        QVERIFY2(message.text.contains(QStringLiteral("is not a sound Vialdex database")), qPrintable(message.text));
        // The chosen file, once; never the hidden copy it was read into.
        QVERIFY2(message.text.count(QStringLiteral("\"%1\"").arg(chosen)) == 1, qPrintable(message.text));
        QVERIFY2(!message.text.contains(QStringLiteral(".vialdex-copy")), qPrintable(message.text));
        // The reason is put together from parts, and the whole must still end as a sentence.
        QVERIFY2(message.text.endsWith(QLatin1Char('.')), qPrintable(message.text));
        QCOMPARE(message.icon, MessageIcon::Critical);
        QVERIFY(m_platform.startedPrograms.isEmpty());
        QCOMPARE(boxText(form.ui.nametxt), QStringLiteral("ACETONE"));
        closeWindow();
        QCOMPARE(fileBytes(m_folder->databasePath()), before);
        QCOMPARE(filesIn(m_folder->path()), (QStringList{"Vialdex.mdb", "chosen", "sc-folder.txt"}));
    }

    // Select Database takes what SQLite reads from the chosen file: the
    // changes committed into its write-ahead log, and not the change of a
    // writer killed before its commit, which SQLite rolls back. The database
    // taken into use has a rollback journal, like every Vialdex.mdb.
    void selectTakesTheCommittedState_data()
    {
        QTest::addColumn<QString>("statements"); // of the other program, killed after them
        QTest::addColumn<QString>("leftBeside"); // the file the killed program left beside the chosen one
        QTest::addColumn<QStringList>("committed");
        // The names as they were before the killed change. None may read HALF DONE afterwards.
        QStringList all = namesOf(manyRecords());
        // Switching off the automatic checkpoint keeps the changes in the log, so the main file
        // alone still holds 600 old names. Rowid 1 is renamed, rowid 2 is CHEMICAL 1, and the rest
        // are deleted, which leaves two names.
        QTest::newRow("changes committed into a write-ahead log")
            << "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
               "UPDATE DATA1 SET Name = 'IN THE LOG' WHERE rowid = 1; DELETE FROM DATA1 WHERE rowid > 2;"
            << "-wal" << QStringList{"IN THE LOG", "CHEMICAL 1"};
        QTest::newRow("a writer killed inside its transaction") << kChangeCutShort << "-journal" << all;
    }
    void selectTakesTheCommittedState()
    {
        QFETCH(QString, statements);
        QFETCH(QString, leftBeside);
        QFETCH(QStringList, committed);
        defineBackupFolder();
        const QString chosen = backupFolder() + QStringLiteral("/Vialdex010125-120000.mdb");
        {
            ProgramFolder other;
            other.writeDatabase(manyRecords());
            QVERIFY(QFile::copy(other.databasePath(), chosen));
        }
        // Killing the shell matters: a connection closed in the normal way would move the log into
        // the database, or roll the change back, and remove the file beside it.
        ShellSession(chosen, statements).kill();
        // Without this file the chosen database would be an ordinary one, and the test would pass
        // without showing anything.
        QVERIFY(QFileInfo::exists(chosen + leftBeside));

        Form1 &form = openOn(threeRecords());
        m_platform.answerFileDialog(chosen);
        trigger(form.ui.mnuSelectBackup);

        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyMessage(m_platform.messages.front(), kSelectedText, QStringLiteral("Select Database Message"),
                      MessageButtons::Ok, MessageIcon::Information);
        QCOMPARE(m_platform.startedPrograms, QStringList{m_folder->filePath(QStringLiteral("Restart"))});
        closeWindow();
        QCOMPARE(namesOf(storedRecords(m_folder->databasePath())), committed);
        // This holds even when the chosen file was in write-ahead mode, so the mode is not simply
        // carried over with the pages.
        QVERIFY(usesRollbackJournal(m_folder->databasePath()));
        QCOMPARE(filesIn(m_folder->path()), (QStringList{"Vialdex.mdb", "chosen", "sc-folder.txt"}));
    }

    // A chosen file that SQLite cannot read as one committed state is
    // refused, and the database file stays byte for byte.
    void selectRefusesWhatSqliteCannotReadWhole_data()
    {
        QTest::addColumn<QString>("statements");
        QTest::addColumn<bool>("killed"); // or still at work, holding its locks
        QTest::addColumn<QString>("readOnly"); // "folder", "file" or nothing
        QTest::addColumn<QString>("reason");
        // %1 is replaced by the chosen path in quotes when the message is compared, because the
        // folder differs from run to run.
        const QString inUse = QStringLiteral(
            "%1 is in use by another program, which may be changing it. Close that program and choose the file again.");
        const QString unfinished = QStringLiteral(
            "%1 holds a change that a program left unfinished. It has to be undone before the file can be read, and "
            "that needs the right to write the file and its folder.");
        // This program is not killed. Its exclusive lock is still held while the file is being
        // chosen.
        QTest::newRow("written by another program") << "BEGIN EXCLUSIVE;" << false << "" << inUse;
        // Undoing the change means writing the old pages back into the file and then removing the
        // journal from the folder. Taking away the right to write either one is enough to stop it.
        QTest::newRow("a change cut short, in a read-only folder") << kChangeCutShort << true << "folder" << unfinished;
        QTest::newRow("a change cut short, in a read-only file") << kChangeCutShort << true << "file" << unfinished;
    }
    void selectRefusesWhatSqliteCannotReadWhole()
    {
        QFETCH(QString, statements);
        QFETCH(bool, killed);
        QFETCH(QString, readOnly);
        QFETCH(QString, reason);
        defineBackupFolder();
        // A folder of its own for the chosen file, so that making it read-only does not touch the
        // backup folder around it.
        const QString folder = backupFolder() + QStringLiteral("/kept");
        QVERIFY(QDir().mkpath(folder));
        const QString chosen = folder + QStringLiteral("/chosen.mdb");
        {
            ProgramFolder other;
            other.writeDatabase(manyRecords());
            QVERIFY(QFile::copy(other.databasePath(), chosen));
        }
        // Lives until the end of the test, so a lock it holds lasts through the whole selection.
        ShellSession otherProgram(chosen, statements);
        if (killed)
            otherProgram.kill();
        // Without a read-only case this names the chosen file, whose permissions are then restored
        // to what they already were.
        const QString readOnlyPath = readOnly == QLatin1String("folder") ? folder : chosen;
        const QFileDevice::Permissions permissions = QFile::permissions(readOnlyPath);
        // The owner keeps the right to read and to execute. On a folder the latter is needed to
        // reach the files inside, so the file can still be found but nothing in the folder can be
        // created or removed.
        if (!readOnly.isEmpty())
            QVERIFY(QFile::setPermissions(readOnlyPath, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // A failing check returns from the test at once, and the guard gives the permissions back
        // on that way out too. Without it the folder could not be emptied afterwards.
        const auto restore = qScopeGuard([&] { QFile::setPermissions(readOnlyPath, permissions); });
        m_folder->writeDatabase(threeRecords());
        const QByteArray before = fileBytes(m_folder->databasePath());

        Form1 &form = open();
        m_platform.answerFileDialog(chosen);
        {
            // The read-only cases depend on the system enforcing the permission bits, which it
            // does not do for a superuser. The object covers just the command and is gone before
            // the results are read.
            const PermissionsObeyed asAnyUser;
            trigger(form.ui.mnuSelectBackup);
        }

        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyMessage(m_platform.messages.front(),
                      QStringLiteral("The database was not replaced.\n\n")
                          + reason.arg(QStringLiteral("\"%1\"").arg(chosen)),
                      kVialdexCaption, MessageButtons::Ok, MessageIcon::Critical);
        QVERIFY(m_platform.startedPrograms.isEmpty());
        QCOMPARE(boxText(form.ui.nametxt), QStringLiteral("ACETONE"));
        closeWindow();
        // The refusal must come before the database is touched, so its bytes are the same and no
        // copy is left beside it.
        QCOMPARE(fileBytes(m_folder->databasePath()), before);
        QCOMPARE(filesIn(m_folder->path()), (QStringList{"Vialdex.mdb", "chosen", "sc-folder.txt"}));
    }

    void selectingTheDatabaseItselfChangesNothing()
    {
        defineBackupFolder();
        Form1 &form = openOn(threeRecords());
        // The file in use is picked as its own replacement. This is told as information and not as
        // an error, and no restart follows.
        m_platform.answerFileDialog(m_folder->databasePath());
        trigger(form.ui.mnuSelectBackup);
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyMessage(m_platform.messages.front(),
                      QStringLiteral("This is the database Vialdex uses now; nothing was changed."), kVialdexCaption,
                      MessageButtons::Ok, MessageIcon::Information);
        QVERIFY(m_platform.startedPrograms.isEmpty());
        QVERIFY(form.Data1().hasRecordset());
        QCOMPARE(namesOf(storedAfterClosing()).size(), 3);
    }

    void selectCancelledChangesNothing_data()
    {
        // The answers reach the command in two ways: null as a cancelled dialog, the other two as
        // names that hold nothing to open. All three must end quietly.
        QTest::addColumn<QString>("answer"); // null: cancelled
        QTest::newRow("cancelled") << QString();
        QTest::newRow("empty name") << QString("");
        QTest::newRow("one blank") << QString(" ");
    }
    void selectCancelledChangesNothing()
    {
        QFETCH(QString, answer);
        defineBackupFolder();
        Form1 &form = openOn(threeRecords());
        // The cast gives both branches one type. An empty text stays an answer here and does not
        // turn into a cancel.
        m_platform.answerFileDialog(answer.isNull() ? std::nullopt : std::optional<QString>(answer));
        trigger(form.ui.mnuSelectBackup);
        QVERIFY(m_platform.messages.empty());
        QVERIFY(m_platform.startedPrograms.isEmpty());
        QVERIFY(form.Data1().hasRecordset());
    }

    // Clear Database: the warning, the rows gone in one step, the window
    // showing the empty table, and a new record stored at once afterwards.
    void clearingTheDatabase()
    {
        Form1 &form = openOn(threeRecords());
        // Clearing starts from the second record, so the form has a position to give up when the
        // rows are gone.
        nextRecordOf(form);
        m_platform.answerMessage(MessageResult::Yes);
        trigger(form.ui.mnuClearDB);

        QCOMPARE(m_platform.messages.size(), std::size_t(2));
        verifyMessage(m_platform.messages[0], kClearWarningText, QStringLiteral("CAUTION : Delete Entire Database !!!"),
                      MessageButtons::YesNo, MessageIcon::Question, 2);
        QCOMPARE(kClearWarningText.size(), 201);
        verifyMessage(m_platform.messages[1],
                      QStringLiteral("Database has been deleted forever. Now you can start new database from scratch."),
                      QStringLiteral("Database Deletion Message"), MessageButtons::Ok, MessageIcon::Information);
        QVERIFY(!form.ui.browsebtn->isEnabled());
        // Text1 and Text2 are left out of the check for empty boxes. Text1 shows the words "Add
        // Link 1" when there is no link, which is checked separately below.
        for (QWidget *box : form.entryFields())
            if (box != form.ui.Text1 && box != form.ui.Text2)
                QVERIFY2(boxText(box).isEmpty(), qPrintable(box->objectName()));
        QCOMPARE(form.ui.Text1->text(), QStringLiteral("Add Link 1"));
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("0"));
        QVERIFY(form.ui.chemstrimagebox->pixmap().isNull());
        // The form still has a recordset after clearing, now with no rows, so adding a record
        // needs no restart.
        QCOMPARE(form.Data1().recordset().RecordCount(), 0);

        trigger(form.ui.mnuNew);
        QTest::keyClicks(form.ui.nametxt, QStringLiteral("FRESH START"));
        trigger(form.ui.mnuUpdate);
        QCOMPARE(namesOf(storedAfterClosing()), QStringList{"FRESH START"});
    }

    void clearRefusedOrEmptyKeepsEverything_data()
    {
        QTest::addColumn<bool>("emptyTable");
        QTest::newRow("answered No") << false;
        QTest::newRow("empty table") << true;
    }
    void clearRefusedOrEmptyKeepsEverything()
    {
        QFETCH(bool, emptyTable);
        Form1 &form = openOn(emptyTable ? std::vector<ChemicalRecord>{} : threeRecords());
        // The same answer is queued for both cases. With records it refuses the warning; with an
        // empty table it merely closes the notice that comes in place of the warning, so one
        // message is expected either way.
        m_platform.answerMessage(MessageResult::No);
        trigger(form.ui.mnuClearDB);
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        if (emptyTable)
            verifyMessage(m_platform.messages.front(),
                          QStringLiteral("Database cannot be deleted because there is no record found !!!"),
                          QStringLiteral("Database Empty Message"), MessageButtons::Ok, MessageIcon::Information);
        else
            QCOMPARE(boxText(form.ui.nametxt), QStringLiteral("ACETONE"));
        QCOMPARE(namesOf(storedAfterClosing()).size(), emptyTable ? 0 : 3);
    }

    // The delete refused by the file: told, and every row kept and shown.
    void failedClearKeepsEveryRecord()
    {
        Form1 &form = openOn(threeRecords());
        // The second record is shown first, so the checks below can tell a kept position from a
        // return to the start.
        nextRecordOf(form);
        QVERIFY(QDir().mkdir(journalPath())); // SQLite cannot write its journal where a folder stands
        m_platform.answerMessage(MessageResult::Yes);
        trigger(form.ui.mnuClearDB);
        // Removed before the records are read back, since the folder would stand in SQLite's way
        // there as well.
        QVERIFY(QDir().rmdir(journalPath()));
        // The warning answered with Yes, then the failure. The message that the database was
        // deleted must not come.
        QCOMPARE(m_platform.messages.size(), std::size_t(2));
        const MessageBoxRequest &failure = m_platform.messages.back();
        QVERIFY2(failure.text.startsWith(QStringLiteral("The database was not cleared; every record is kept.\n\n")),
                 qPrintable(failure.text));
        QCOMPARE(failure.icon, MessageIcon::Critical);
        QCOMPARE(boxText(form.ui.nametxt), QStringLiteral("ETHANOL"));
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("2"));
        QCOMPARE(namesOf(storedAfterClosing()), (QStringList{"ACETONE", "ETHANOL", "WATER"}));
    }

private:
    static void nextRecordOf(Form1 &form) { click(form.ui.nextbtn); }
    static void lastRecordOf(Form1 &form) { click(form.ui.lastbtn); }
};

// Supplies the program's main, which runs the private slots in turn. A slot with a partner ending
// in _data runs once for each of its rows, with init and cleanup around each run.
QTEST_MAIN(TestMaintenance)
#include "test_maintenance.moc"
