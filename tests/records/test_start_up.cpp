// Start-up of the main window: the first record in the Normal presentation,
// the backup folder setting, the leftover installer, the activation sequence
// on coming back from another window of the program, and databases that
// cannot be opened.
#include "app/navigation/Navigation.h"
#include "app/records/Form1.h"
#include "app/records/StartUp.h"
#include "app/records/store/RecordSet.h"
#include "files/TemporaryFiles.h"
#include "platform/ChameleonButton.h"
#include "platform/ScriptedPlatform.h"
#include "platform/TextBoxes.h"
#include "tests/support/Messages.h"
#include "tests/support/WindowTest.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QtTest>

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>

using namespace vialdex;
using namespace vialdex::test;

namespace {

// Fills each column with a text that contains its own column name, so a box bound to the wrong
// column shows a text that differs from the expected one. Image and the two links are then
// overwritten, because the window derives a file path and host names from them.
ChemicalRecord fullRecord()
{
    ChemicalRecord acetone;
    for (Column column : kAllColumns)
        acetone[column] = QStringLiteral("%1 of acetone").arg(QString::fromLatin1(columnName(column)));
    // The folder named here is not the test's program folder. The start-up test expects the
    // picture from Structures/acetone.gif in the program folder, so only the file name of this
    // value may count.
    acetone[Column::Image] = QStringLiteral("C:\\Vialdex\\Structures\\acetone.gif");
    acetone[Column::Link1] = QStringLiteral("https://www.pubchem.example/compound/180");
    acetone[Column::Link2] = QStringLiteral("https://webbook.nist.example/cgi/cbook.cgi?ID=67-64-1");
    return acetone;
}

void writeThreeRecords(const ProgramFolder &folder)
{
    folder.writeDatabase({record(QStringLiteral("A")), record(QStringLiteral("B")), record(QStringLiteral("C"))});
}

// Makes another window of the program the active one, then the main window
// again.
void activateAfter(QWidget &other, Form1 &form)
{
    other.show();
    other.activateWindow();
    // A failed QVERIFY returns from this helper only, not from the calling test. The test is still
    // marked as failed, but its remaining checks run.
    QVERIFY(QTest::qWaitForWindowActive(&other));
    other.close();
    // Needed for a caller that has hidden the form; on a visible form the call changes nothing.
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
}

} // namespace

// Each test writes its files into a fresh program folder, opens a Form1 on it and then inspects
// the window, the recorded messages and the disk. The files must be in place before openForm,
// because start-up reads them there. The form is a local variable of each test, so it is gone
// before init replaces the folder for the next one.
class TestStartUp : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> m_folder;
    // Shared by all tests of the class, so init must clear it; otherwise messages of an earlier
    // test would be counted in a later one.
    ScriptedPlatform m_platform;

private slots:
    void init()
    {
        m_folder = std::make_unique<ProgramFolder>();
        m_platform.clear();
    }

    void showsTheFirstRecordInTheNormalPresentation()
    {
        // A picture in one plain colour, so that the colour read back from the picture box below
        // tells that this file was loaded.
        m_folder->writePicture(QStringLiteral("Structures/acetone.gif"), Qt::red);
        const ChemicalRecord acetone = fullRecord();
        m_folder->writeDatabase({acetone, record(QStringLiteral("ETHANOL"))});
        auto form = openForm(*m_folder, m_platform);
        const Form1::Controls &ui = form->ui;

        QVERIFY(m_platform.messages.empty());
        QCOMPARE(form->Data1().databaseName(), m_folder->databasePath());
        // Goes through the form's own list of bound boxes, so a newly bound box is checked without
        // a change here.
        for (const BoundBox &bound : form->Data1().boundBoxes())
            QCOMPARE(boxText(bound.box), acetone[bound.column]);
        QCOMPARE(ui.record2label->text(), QStringLiteral("1"));
        // The stored path has been replaced by the path of the same file name in the program
        // folder.
        QCOMPARE(ui.Text5->text(), m_folder->filePath(QStringLiteral("Structures/acetone.gif")));
        QCOMPARE(shownPictureColor(ui.chemstrimagebox), QColor(Qt::red));
        QCOMPARE(ui.Text1->text(), QStringLiteral("pubchem.example"));
        QCOMPARE(ui.Text2->text(), QStringLiteral("webbook.nist.example"));
        QVERIFY(ui.mnuLink1->isEnabled());
        QVERIFY(ui.mnuLink2->isEnabled());

        for (QWidget *field : form->entryFields())
            QVERIFY2(isBoxLocked(field), qPrintable(field->objectName()));
        QVERIFY(!ui.Text1->isEnabled());
        QVERIFY(!ui.Text2->isEnabled());
        QVERIFY(!ui.browsebtn->isEnabled());
        QVERIFY(!ui.mnuUpdate->isEnabled());
        QVERIFY(ui.mnuNew->isEnabled());
        QVERIFY(ui.mnuExport->menuAction()->isEnabled());
        QVERIFY(ui.mnuPrint->isEnabled());
        QVERIFY(ui.nameoptbtn->isChecked());
        // isVisibleTo tells whether the label would be seen if the form were shown, so these
        // checks do not depend on the form being on screen.
        QVERIFY(ui.Label10->isVisibleTo(form.get()));
        QVERIFY(!ui.Label9->isVisibleTo(form.get()));
        QVERIFY(!ui.Label17->isVisibleTo(form.get()));
        QVERIFY(ui.Label18->isVisibleTo(form.get()));
        QVERIFY(!ui.Label19->isVisibleTo(form.get()));
        QVERIFY(!ui.Label20->isVisibleTo(form.get()));
        QCOMPARE(ui.Text3->text(), QStringLiteral("/"));
    }

    // With a table but no rows the window opens without a message. The position reads 0 and the
    // link boxes fall back to their prompts, unlike the failure cases further down, which show one
    // message.
    void emptyTableShowsNoRecord()
    {
        m_folder->writeDatabase({});
        auto form = openForm(*m_folder, m_platform);
        QVERIFY(m_platform.messages.empty());
        QCOMPARE(form->ui.record2label->text(), QStringLiteral("0"));
        QVERIFY(form->ui.nametxt->toPlainText().isEmpty());
        QCOMPARE(form->ui.Text1->text(), QStringLiteral("Add Link 1"));
        QCOMPARE(form->ui.Text2->text(), QStringLiteral("Add Link 2"));
        QVERIFY(!form->ui.mnuLink1->isEnabled());
        QVERIFY(!form->ui.mnuLink2->isEnabled());
        QVERIFY(form->ui.chemstrimagebox->pixmap().isNull());
    }

    void backupFolderSetting_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("backupFolder");

        // Without the file the caption is the not-defined one and both backup menu items are
        // disabled.
        QTest::newRow("no setting file") << false << QByteArray() << kNotDefinedCaption << QString();
        QTest::newRow("one line") << true << QByteArray("/media/disk/BackupVialdex\r\n") << "Vialdex"
                                  << "/media/disk/BackupVialdex";
        // Only the line break ends the setting. The blank before /home and the one after
        // BackupVialdex belong to the value, and the second line is ignored.
        QTest::newRow("first line whole, blanks and commas kept")
            << true << QByteArray(" /home/a b, c/BackupVialdex \r\n/second/line\r\n") << "Vialdex"
            << " /home/a b, c/BackupVialdex ";
        QTest::newRow("line without a line break") << true << QByteArray("/data/BackupVialdex") << "Vialdex"
                                                   << "/data/BackupVialdex";
        // The bytes c3 b6 are the UTF-8 form of one letter, so the file must be read as UTF-8;
        // read as Latin-1 they would give two characters and the comparison would fail.
        QTest::newRow("not ASCII") << true << QByteArray("/home/j\xc3\xb6rg/BackupVialdex\r\n") << "Vialdex"
                                   << QString::fromUtf8("/home/j\xc3\xb6rg/BackupVialdex");
        // An empty file still counts as present: the caption is the plain one and the menu items
        // are enabled, though the folder is an empty string.
        QTest::newRow("empty file") << true << QByteArray() << "Vialdex" << QString();
    }

    void backupFolderSetting()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, content);
        QFETCH(QString, caption);
        QFETCH(QString, backupFolder);

        writeThreeRecords(*m_folder);
        if (present)
            m_folder->writeFile(QStringLiteral("sc-folder.txt"), content);
        auto form = openForm(*m_folder, m_platform);
        QCOMPARE(form->windowTitle(), caption);
        // Both items follow the presence of the file, not its content, as the empty-file row
        // shows.
        QCOMPARE(form->ui.mnuBackup->isEnabled(), present);
        QCOMPARE(form->ui.mnuSelectBackup->isEnabled(), present);
        QCOMPARE(form->backupFolder(), backupFolder);
    }

    void leftoverInstallerIsRemoved()
    {
        writeThreeRecords(*m_folder);
        const QString installer = m_folder->writeFile(QStringLiteral("VialdexNew"), QByteArray("installer"));
        auto form = openForm(*m_folder, m_platform);
        QVERIFY(!QFile::exists(installer));
        // The clean-up must not touch the database that lies in the same folder.
        QVERIFY(QFile::exists(m_folder->databasePath()));
    }

    // The signature beside the installer and the temporary file of a
    // transfer cut short go too; other files of the folder stay, the copy of
    // the published version file among them.
    void downloadLeftoversAreRemoved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");

        QTest::newRow("signature") << "VialdexNew.sig" << true;
        QTest::newRow("transfer cut short") << "VialdexNew.a1B2c3.part" << true;
        // The ending alone is not enough: a transfer that belongs to another file name stays.
        QTest::newRow("another file's transfer") << "Vialdex.mdb.a1B2c3.part" << false;
        // The middle part has four characters here and six in the row that is removed, so the
        // length of that part decides.
        QTest::newRow("not the temporary file's name") << "VialdexNew.a1B2.part" << false;
        // Shows that a name which merely begins with VialdexNew is not taken for the installer.
        QTest::newRow("a longer name") << "VialdexNewer" << false;
        QTest::newRow("published version kept by the check") << "VialdexWebVersion.txt" << false;
        QTest::newRow("installed version") << "VialdexVersion.txt" << false;
    }
    void downloadLeftoversAreRemoved()
    {
        QFETCH(QString, name);
        QFETCH(bool, removed);

        writeThreeRecords(*m_folder);
        const QString file = m_folder->writeFile(name, QByteArray("left over"));
        auto form = openForm(*m_folder, m_platform);
        QCOMPARE(QFile::exists(file), !removed);
        QVERIFY(QFile::exists(m_folder->databasePath()));
    }

    // The hidden copies of Select Database (in the program folder) and of
    // Backup (in the backup folder) that a crash cut short, each as large as
    // the database, and SQLite's journal of such a copy go; a copy that
    // another running instance is still making stays, and so does every
    // file of another name.
    void copyLeftoversAreRemoved_data()
    {
        QTest::addColumn<QString>("folder"); // "program" or "backup"
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("heldFile"); // a file still being written, or none
        QTest::addColumn<bool>("removed");

        QTest::newRow("Select Database's copy") << "program" << ".vialdex-copy-QFKCeo" << "" << true;
        QTest::newRow("the journal of that copy") << "program" << ".vialdex-copy-QFKCeo-journal" << "" << true;
        QTest::newRow("Backup's copy") << "backup" << ".vialdex-copy-AbCdEf" << "" << true;
        // The tested file is itself the held one. It has the same form of name as the removed
        // copies, so only the hold keeps it.
        QTest::newRow("a copy still being made") << "program"
                                                 << ".vialdex-copy-Xy12Zw"
                                                 << ".vialdex-copy-Xy12Zw" << false;
        // The hold is on the copy, not on the journal. The journal must stay all the same, because
        // it belongs to a copy that is still in use.
        QTest::newRow("the journal of a copy still being made")
            << "program" << ".vialdex-copy-Xy12Zw-journal" << ".vialdex-copy-Xy12Zw" << false;
        // Five characters after the last hyphen instead of six, so the name does not match.
        QTest::newRow("a shorter name") << "program" << ".vialdex-copy-QFKCe" << "" << false;
        QTest::newRow("a longer name") << "program" << ".vialdex-copy-QFKCeo.mdb" << "" << false;
        QTest::newRow("not hidden") << "program" << "vialdex-copy-QFKCeo" << "" << false;
        // Only the ending -journal is taken for a copy's journal; -wal is left alone.
        QTest::newRow("another journal") << "backup" << ".vialdex-copy-QFKCeo-wal" << "" << false;
    }
    void copyLeftoversAreRemoved()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, heldFile);
        QFETCH(bool, removed);

        writeThreeRecords(*m_folder);
        const QString backupFolder = m_folder->filePath(QStringLiteral("BackupVialdex"));
        // The setting is written for each row, so that start-up knows which backup folder to look
        // through. The program rows carry it too, which changes nothing in their expected result.
        m_folder->writeFile(QStringLiteral("sc-folder.txt"), backupFolder.toUtf8() + "\r\n");
        const QString prefix = folder == QLatin1String("backup") ? QStringLiteral("BackupVialdex/") : QString();
        const QString file = m_folder->writeFile(prefix + name, QByteArray("left over"));
        // Declared outside the condition so that the hold lasts until the end of the test. A hold
        // local to the if block would be released before the form opens, and the file would look
        // like a leftover.
        std::optional<TemporaryFileHold> stillBeingMade;
        // When heldFile equals name, this writes the same file again with other bytes. That is
        // harmless, since only its existence is checked.
        if (!heldFile.isEmpty())
            stillBeingMade.emplace(m_folder->writeFile(prefix + heldFile, QByteArray("being written")));
        auto form = openForm(*m_folder, m_platform);
        QCOMPARE(QFile::exists(file), !removed);
        QVERIFY(QFile::exists(m_folder->databasePath()));
    }

    void backupFolderIsMadeAgainOnLaterActivations_data()
    {
        QTest::addColumn<QString>("setting"); // relative to the program folder unless absolute
        QTest::addColumn<bool>("madeAgain");

        QTest::newRow("removed backup folder") << "BackupVialdex" << true;
        // The folder gone is missing as well, and it is not created: only the last level of the
        // path is made again.
        QTest::newRow("parent folder gone too") << "gone/BackupVialdex" << false;
    }

    // The first activation holds no setting yet, so it makes no folder; a
    // later one makes the folder of the setting it held before reading.
    void backupFolderIsMadeAgainOnLaterActivations()
    {
        QFETCH(QString, setting);
        QFETCH(bool, madeAgain);

        writeThreeRecords(*m_folder);
        const QString folder = m_folder->filePath(setting);
        m_folder->writeFile(QStringLiteral("sc-folder.txt"), folder.toUtf8() + "\r\n");
        auto form = openForm(*m_folder, m_platform);
        QVERIFY(!QFileInfo::exists(folder));
        // The setting is taken over although its folder does not exist at this point.
        QCOMPARE(form->backupFolder(), folder);

        // Runs the sequence directly, so this test needs no second window and no change of focus.
        // By now the form holds the setting that was read on opening.
        runActivationSequence(*form);
        QCOMPARE(QFileInfo(folder).isDir(), madeAgain);
    }

    void relativeBackupFolderSettingMakesNoFolder()
    {
        writeThreeRecords(*m_folder);
        m_folder->writeFile(QStringLiteral("sc-folder.txt"), "relative-backup-folder\r\n");
        auto form = openForm(*m_folder, m_platform);
        runActivationSequence(*form);
        // A relative name could be resolved against the working directory of the process or
        // against the program folder, so both places are checked.
        QVERIFY(!QFileInfo::exists(QStringLiteral("relative-backup-folder")));
        QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("relative-backup-folder"))));
    }

    // Coming back from another window of the program runs the activation
    // sequence: the setting is read again and the caption of navigation
    // gives way, while the current record stays.
    void activationRunsAgainAfterAnotherProgramWindow()
    {
        writeThreeRecords(*m_folder);
        auto form = openForm(*m_folder, m_platform);
        form->show();
        // The form must have been active once before another window takes over; otherwise the
        // activation at the end could be the first one rather than a return.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        lastRecord(*form);
        // Unlocks the boxes on purpose, so that finding nametxt locked again below proves that the
        // sequence ran.
        form->unlockEntryFields();
        QCOMPARE(form->windowTitle(), QStringLiteral("Vialdex - Last Record"));
        // Written after the form has opened, so the new caption and the enabled backup item can
        // only come from a second reading.
        m_folder->writeFile(QStringLiteral("sc-folder.txt"), "/media/disk/BackupVialdex\r\n");

        QWidget options;
        // This mark is what makes the return count; the next test goes through the same steps with
        // an unmarked widget and expects no run.
        form->markAsProgramWindow(&options);
        activateAfter(options, *form);

        QCOMPARE(form->windowTitle(), QStringLiteral("Vialdex"));
        QVERIFY(form->ui.mnuBackup->isEnabled());
        QVERIFY(isBoxLocked(form->ui.nametxt));
        // C is the third of the three records, so the name and position 3 together show that the
        // cursor did not go back to the first one.
        QCOMPARE(form->ui.nametxt->toPlainText(), QStringLiteral("C"));
        QCOMPARE(form->ui.record2label->text(), QStringLiteral("3"));
    }

    // Message boxes, dialogs and other programs' windows are not windows of
    // the program in this sense.
    void activationDoesNotRunAfterOtherWindows()
    {
        writeThreeRecords(*m_folder);
        auto form = openForm(*m_folder, m_platform);
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        lastRecord(*form);

        QWidget messageBox;
        activateAfter(messageBox, *form);
        // No setting file exists here, so a run of the sequence would have replaced this caption
        // with the not-defined one.
        QCOMPARE(form->windowTitle(), QStringLiteral("Vialdex - Last Record"));
    }

    void activationRunsAgainAfterTheWindowWasHidden()
    {
        writeThreeRecords(*m_folder);
        auto form = openForm(*m_folder, m_platform);
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        firstRecord(*form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Vialdex - First Record"));

        // Hidden while a window that is not one of the program's takes over.
        form->hide();
        // The widget is not marked as a program window, so the run that follows can only be due to
        // the form having been hidden.
        QWidget otherProgram;
        activateAfter(otherProgram, *form);
        // The caption of navigation has given way to the not-defined one, because this test writes
        // no setting file.
        QCOMPARE(form->windowTitle(), kNotDefinedCaption);
    }

    void databaseThatCannotBeOpened_data()
    {
        // The kind selects the set-up in the test body, and the reason is a part of the message
        // text, not the whole of it.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");

        QTest::newRow("missing") << "missing" << "does not exist";
        QTest::newRow("not a database") << "not a database" << "is not a Vialdex database";
        QTest::newRow("no table DATA1") << "no table" << "holds no table DATA1";
        QTest::newRow("held by another program") << "held" << "in use by another program";
    }

    // The window opens empty after one message that names the file and says
    // what is wrong with it; nothing is created or changed on disk.
    void databaseThatCannotBeOpened()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);

        // Stays empty except for the held kind, where it keeps the database open while the form
        // tries to open it. The kind missing matches no branch below, so no database is written
        // for it.
        std::unique_ptr<RecordSet> holder;
        if (kind == QLatin1String("not a database")) {
            // Large enough not to pass for an empty file, but without the header that an SQLite
            // file begins with.
            m_folder->writeFile(QStringLiteral("Vialdex.mdb"), QByteArray(4096, 'x'));
        } else if (kind == QLatin1String("no table")) {
            // The connection is local to this branch and closes at its end, so the file is
            // complete and free when the form opens. The failure then comes from the missing table
            // alone.
            SQLite::Database other(m_folder->databasePath().toStdString(),
                                   SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            other.exec("CREATE TABLE Chemicals (Name TEXT)");
        } else if (kind == QLatin1String("held")) {
            writeThreeRecords(*m_folder);
            holder = std::make_unique<RecordSet>(m_folder->databasePath());
        }
        // Taken after the set-up and before the form opens, so that any later difference is due to
        // the form.
        const QStringList entriesBefore = m_folder->entries();
        const QByteArray contentBefore = fileBytes(m_folder->databasePath());

        auto form = openForm(*m_folder, m_platform);

        // Exactly one message: a second one, for instance from a later step of start-up that also
        // needs the records, would fail here.
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        const MessageBoxRequest &message = m_platform.messages.front();
        QVERIFY2(message.text.contains(m_folder->databasePath()), qPrintable(message.text));
        QVERIFY2(message.text.contains(reason), qPrintable(message.text));
        QCOMPARE(message.caption, QStringLiteral("Vialdex"));
        QCOMPARE(message.buttons, MessageButtons::Ok);
        QCOMPARE(message.icon, MessageIcon::Critical);
        // Over the main window, which is on screen already.
        QCOMPARE(m_platform.messageParents.front().window, form.get());
        QVERIFY(m_platform.messageParents.front().shown);

        QVERIFY(!form->Data1().hasRecordset());
        // The boxes must exist and be empty even though there is no record set behind them.
        for (const BoundBox &bound : form->Data1().boundBoxes())
            QVERIFY(boxText(bound.box).isEmpty());
        QCOMPARE(form->ui.record2label->text(), QStringLiteral("0"));
        QCOMPARE(form->ui.Text1->text(), QStringLiteral("Add Link 1"));
        QCOMPARE(form->windowTitle(), kNotDefinedCaption);

        QCOMPARE(m_folder->entries(), entriesBefore);
        if (holder) {
            // The holder can still count its three records, so the failed opening has not
            // disturbed it.
            QCOMPARE(holder->RecordCount(), 3); // the other program's hold is untouched
            holder.reset();
        }
        QCOMPARE(fileBytes(m_folder->databasePath()), contentBefore);
    }
};

// Widgets need a full application object, which QTEST_MAIN creates; the guiless variant would not
// do here.
QTEST_MAIN(TestStartUp)
#include "test_start_up.moc"
