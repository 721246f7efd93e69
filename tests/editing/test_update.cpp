// Update: what reaches the database file, read back with SQLite after the
// window has let go of it, its messages, and a record that cannot be stored.
#include "app/editing/CloseButton.h"
#include "app/editing/ImageSelection.h"
#include "app/navigation/Navigation.h"
#include "app/records/DisplayRefresh.h"
#include "app/records/Form1.h"
#include "platform/ChameleonButton.h"
#include "platform/ScriptedPlatform.h"
#include "platform/TextBoxes.h"
#include "tests/support/Messages.h"
#include "tests/editing/EditingTest.h"
#include "tests/support/WindowTest.h"
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>

#include <SQLiteCpp/SQLiteCpp.h>

using namespace vialdex;
using namespace vialdex::test;

class TestUpdate : public EditingTest {
    Q_OBJECT

private slots:
    void init() { newFolderWithPictures(); }
    void cleanup() { closeWindow(); }

    void editedRecordIsStored_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("column");    // Column of the stored value
        QTest::addColumn<QString>("host1"); // Text1 afterwards
        QTest::addColumn<bool>("link1Item");

        QTest::newRow("formula") << "mfortxt" << "C2H6O" << int(Column::MolFormula) << "pubchem.example" << true;
        QTest::newRow("link 1 replaced") << "Text1" << "https://www.chemspider.example/Chemical-Structure.682.html"
                                         << int(Column::Link1) << "chemspider.example" << true;
        QTest::newRow("link 1 removed") << "Text1" << "" << int(Column::Link1) << "Add Link 1" << false;
    }

    // The edited record stays current with its new values, and only it
    // changes in the file.
    void editedRecordIsStored()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(int, column);
        QFETCH(QString, host1);
        QFETCH(bool, link1Item);
        const std::vector<ChemicalRecord> before = numberedRecords(25);
        Form1 &form = openOn(before);
        goToRecord(form, 7);

        trigger(form.ui.mnuEdit);
        retype(control<QWidget>(form, box), typed);
        trigger(form.ui.mnuUpdate);

        QVERIFY(m_platform.messages.empty());
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("7"));
        QCOMPARE(form.ui.nametxt->toPlainText(), numberedName(7));
        QCOMPARE(form.ui.Text1->text(), host1);
        QCOMPARE(form.ui.mnuLink1->isEnabled(), link1Item);
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(Qt::red));

        std::vector<ChemicalRecord> expected = before;
        expected[6][static_cast<Column>(column)] = typed;
        QVERIFY(sameRecords(storedAfterClosing(), expected));
    }

    // Values stored by other tools in a form that a box shows differently
    // (CR LF in a several-line box) are stored back unchanged when the user
    // leaves them alone; what the user changes is stored as typed.
    void untouchedFieldsAreStoredBackExactly()
    {
        std::vector<ChemicalRecord> before = numberedRecords(2);
        before[0][Column::SpecialNote] = QStringLiteral("Keep cool.\r\nKeep dry.");
        before[0][Column::STP] = QString(300, QLatin1Char('x'));
        Form1 &form = openOn(before);

        trigger(form.ui.mnuEdit);
        retype(form.ui.mfortxt, QStringLiteral("H2O"));
        trigger(form.ui.mnuUpdate);

        std::vector<ChemicalRecord> expected = before;
        expected[0][Column::MolFormula] = QStringLiteral("H2O");
        QVERIFY(sameRecords(storedAfterClosing(), expected));
    }

    void recordWithoutNameIsGivenUp_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("new record") << "mnuNew";
        QTest::newRow("edit, name cleared") << "mnuEdit";
    }

    // Whatever else was typed or chosen, nothing of the record is stored;
    // the first record is shown.
    void recordWithoutNameIsGivenUp()
    {
        QFETCH(QString, command);
        const std::vector<ChemicalRecord> before = numberedRecords(25);
        Form1 &form = openOn(before);
        goToRecord(form, 7);

        trigger(control<QAction>(form, command));
        setBoxText(form.ui.nametxt, QString());
        retype(form.ui.mfortxt, QStringLiteral("H2O"));
        retype(form.ui.Text1, QStringLiteral("https://example.org/x"));
        m_platform.answerFileDialog(m_folder->filePath(QStringLiteral("Structures/green.gif")));
        form.ui.browsebtn->click();
        trigger(form.ui.mnuUpdate);

        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyMessage(m_platform.messages.front(), kNoNameText, QStringLiteral(" Record Save Error "),
                      MessageButtons::Ok, MessageIcon::None);
        QVERIFY(!form.ui.mnuUpdate->isEnabled());
        QCOMPARE(visibleModeLabel(form), QStringLiteral("Label10"));
        QCOMPARE(form.ui.nametxt->toPlainText(), numberedName(1));
        QCOMPARE(form.ui.mfortxt->text(), QString());
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("1"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Vialdex - First Record"));
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(Qt::red));
        QCOMPARE(form.Data1().recordset().RecordCount(), 25);
        QVERIFY(sameRecords(storedAfterClosing(), before));
    }

    void nameOfOneBlankIsStored()
    {
        Form1 &form = openOn(numberedRecords(2));
        trigger(form.ui.mnuNew);
        QTest::keyClicks(form.ui.nametxt, QStringLiteral(" "));
        trigger(form.ui.mnuUpdate);

        QVERIFY(m_platform.messages.empty());
        QCOMPARE(namesOf(storedAfterClosing()), (QStringList{numberedName(1), numberedName(2), QStringLiteral(" ")}));
    }

    void flowsStoreOnlyWhatWasTyped_data()
    {
        QTest::addColumn<bool>("emptyTable");
        QTest::addColumn<bool>("withLinks"); // record 7 has both links
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("added"); // names of the records stored by the flow

        QTest::newRow("New, Search, Update, Edit, Update keeps both links")
            << false << true << QStringList{"new", "search:CHEMICAL 07", "update if offered", "edit", "update"}
            << QStringList{};
        QTest::newRow("the same on a record without links")
            << false << false << QStringList{"new", "search:CHEMICAL 07", "update if offered", "edit", "update"}
            << QStringList{};
        QTest::newRow("typed after New and Search, then an unrelated edit")
            << false << true
            << QStringList{"new", "search:CHEMICAL 07", "type:CAStxt:64-17-5", "type:Text1:https://typed.example/",
                           "update if offered", "edit", "update"}
            << QStringList{};
        QTest::newRow("Edit on an empty table, then a new record")
            << true << true
            << QStringList{"edit", "type:CAStxt:64-17-5", "type:Text1:https://typed.example/", "update", "new",
                           "type:nametxt:WATER", "update"}
            << QStringList{"WATER"};
    }

    // Ways through the window that once stored values the user had not
    // typed into an open change (the link hosts as links, values typed
    // while no record was open). The file holds only what the user typed
    // into the record he saved, and the window shows what the file holds.
    void flowsStoreOnlyWhatWasTyped()
    {
        QFETCH(bool, emptyTable);
        QFETCH(bool, withLinks);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, added);
        std::vector<ChemicalRecord> before = emptyTable ? std::vector<ChemicalRecord>{} : numberedRecords(25);
        if (!withLinks) {
            before[6][Column::Link1] = QString();
            before[6][Column::Link2] = QString();
        }
        Form1 &form = openOn(before);
        if (!emptyTable)
            goToRecord(form, 7);

        for (const QString &step : steps) {
            runStep(form, step);
            if (QTest::currentTestFailed())
                return;
        }

        const ShownRecord shown = shownRecord(form);
        const std::vector<ChemicalRecord> stored = storedAfterClosing();
        std::vector<ChemicalRecord> expected = before;
        for (const QString &name : added)
            expected.push_back(record(name));
        QVERIFY(sameRecords(stored, expected));
        verifyShownAsStored(shown, stored);
    }

    void updateWithNothingToStoreShowsTheRecordAgain_data()
    {
        QTest::addColumn<QStringList>("typed"); // steps after Edit
        QTest::addColumn<QString>("message");

        QTest::newRow("name, CAS and link typed")
            << QStringList{"type:nametxt:ACETONE", "type:CAStxt:67-64-1", "type:Text1:https://typed.example/"}
            << kNothingSavedText;
        QTest::newRow("no name") << QStringList{"type:CAStxt:67-64-1"} << kNoNameText;
    }

    // Edit finds no record in an empty table, so the Update has nothing to
    // store. The user is told, the window is back in Normal mode, and what
    // was typed is no longer on show as if it were a record.
    void updateWithNothingToStoreShowsTheRecordAgain()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        Form1 &form = openOn({});
        trigger(form.ui.mnuEdit);
        QCOMPARE(visibleModeLabel(form), QStringLiteral("Label9"));
        for (const QString &step : typed)
            runStep(form, step);

        trigger(form.ui.mnuUpdate);

        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        QCOMPARE(m_platform.messages.front().text, message);
        if (message == kNothingSavedText)
            verifyMessage(m_platform.messages.front(), kNothingSavedText, QStringLiteral("Vialdex"),
                          MessageButtons::Ok, MessageIcon::Information);
        QCOMPARE(visibleModeLabel(form), QStringLiteral("Label10"));
        QVERIFY(form.ui.mnuEdit->isEnabled());
        verifyShownAsStored(shownRecord(form), {});
        QVERIFY(storedAfterClosing().empty());
    }

    // The save of the first record must not look failed: the window shows
    // the new record, not blank fields and position 0.
    void firstRecordSavedIntoAnEmptyTableIsShown()
    {
        Form1 &form = openOn({});
        trigger(form.ui.mnuNew);
        QTest::keyClicks(form.ui.nametxt, QStringLiteral("WATER"));
        QTest::keyClicks(form.ui.Text1, QStringLiteral("https://www.pubchem.example/compound/962"));
        m_platform.answerFileDialog(m_folder->filePath(QStringLiteral("Structures/blue.gif")));
        click(form.ui.browsebtn);

        trigger(form.ui.mnuUpdate);

        QVERIFY(m_platform.messages.empty());
        QCOMPARE(form.ui.nametxt->toPlainText(), QStringLiteral("WATER"));
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("1"));
        QCOMPARE(form.ui.Text1->text(), QStringLiteral("pubchem.example"));
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(Qt::blue));
        QVERIFY(form.ui.mnuLink1->isEnabled());
        const ShownRecord shown = shownRecord(form);
        const std::vector<ChemicalRecord> stored = storedAfterClosing();
        QCOMPARE(namesOf(stored), QStringList{QStringLiteral("WATER")});
        verifyShownAsStored(shown, stored);
    }

    void recordThatCannotBeStoredStaysOpen_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("database"); // false: the start-up refused the file
        QTest::addColumn<bool>("typedBack"); // a value typed back as it was before the second try

        QTest::newRow("new record, the database refuses") << "mnuNew" << true << false;
        QTest::newRow("edited record, the database refuses") << "mnuEdit" << true << false;
        QTest::newRow("edited record, a value typed back before the second try") << "mnuEdit" << true << true;
        QTest::newRow("new record, no database open") << "mnuNew" << false << false;
        QTest::newRow("edit, no database open") << "mnuEdit" << false << false;
    }

    // A store that fails leaves the window in its editing mode with every
    // value typed, and says why and what the user can do: try again, or give
    // the record up with an empty name. The next Update stores what the
    // window shows then. With no database open there is nowhere to store,
    // so the values stay to be copied elsewhere.
    void recordThatCannotBeStoredStaysOpen()
    {
        QFETCH(QString, command);
        QFETCH(bool, database);
        QFETCH(bool, typedBack);
        const std::vector<ChemicalRecord> before = numberedRecords(25);
        if (!database)
            m_folder->writeFile(QStringLiteral("Vialdex.mdb"), QByteArray(4096, 'x'));
        else
            m_folder->writeDatabase(before);
        Form1 &form = open();
        m_platform.clear();
        if (database)
            goToRecord(form, 7);
        trigger(control<QAction>(form, command));
        const QString casBefore = form.ui.CAStxt->text();
        retype(form.ui.nametxt, QStringLiteral("SODIUM AZIDE"));
        retype(form.ui.CAStxt, QStringLiteral("26628-22-8"));
        retype(form.ui.Text1, QStringLiteral("https://www.pubchem.example/compound/33557"));
        const ShownRecord typed = shownRecord(form);
        const QString modeLabel = visibleModeLabel(form);
        if (database)
            blockWrites();

        trigger(form.ui.mnuUpdate);

        const QString reason = database
            ? QStringLiteral("A file that the database needs could not be opened or created (Is a directory).\n\n"
                             "What you typed is still in the window. Choose Update to try again, or empty the "
                             "Chemical Name and choose Update to give the record up.")
            : QStringLiteral("No database is open to store it in: Vialdex could not open \"%1\" when it started.\n\n"
                             "What you typed is still in the window, to be copied elsewhere. Empty the Chemical "
                             "Name and choose Update to give the record up.").arg(m_folder->databasePath());
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyMessage(m_platform.messages.front(), QStringLiteral("The record was not saved.\n\n") + reason,
                      QStringLiteral("Vialdex"), MessageButtons::Ok, MessageIcon::Critical);
        QCOMPARE(visibleModeLabel(form), modeLabel);
        for (QWidget *field : form.entryFields()) {
            QVERIFY2(!isBoxLocked(field), qPrintable(field->objectName()));
            QCOMPARE(boxBackground(field), kLightYellow);
        }
        for (const QString &name : kEditingCommands)
            QVERIFY2(isAvailable(form, name), qPrintable(name));
        for (const QString &name : kWaysOut)
            QVERIFY2(!isAvailable(form, name), qPrintable(name));
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        const ShownRecord kept = shownRecord(form);
        QStringList typedBoxes = typed.boxes; // the typed link is the record's, hidden, for the next try
        if (database)
            typedBoxes[columnIndex(Column::Link1)] = typed.host1;
        QCOMPARE(kept.boxes, typedBoxes);
        QCOMPARE(kept.host1, typed.host1);
        QCOMPARE(kept.position, typed.position);

        m_platform.clear();
        if (!database) {
            setBoxText(form.ui.nametxt, QString());
            trigger(form.ui.mnuUpdate);
            QCOMPARE(m_platform.messages.size(), std::size_t(1));
            QCOMPARE(m_platform.messages.front().text, kNoNameText);
            QCOMPARE(visibleModeLabel(form), QStringLiteral("Label10"));
            verifyShownAsStored(shownRecord(form), {});
            return;
        }
        unblockWrites();
        if (typedBack)
            retype(form.ui.CAStxt, casBefore);
        trigger(form.ui.mnuUpdate);
        QVERIFY2(m_platform.messages.empty(), qPrintable(m_platform.messages.front().text));
        QCOMPARE(visibleModeLabel(form), QStringLiteral("Label10"));
        QVERIFY(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        ChemicalRecord stored = command == QLatin1String("mnuNew") ? ChemicalRecord{} : before[6];
        stored[Column::Name] = QStringLiteral("SODIUM AZIDE");
        stored[Column::CAS] = typedBack ? casBefore : QStringLiteral("26628-22-8");
        stored[Column::Link1] = QStringLiteral("https://www.pubchem.example/compound/33557");
        std::vector<ChemicalRecord> expected = before;
        if (command == QLatin1String("mnuNew"))
            expected.push_back(stored);
        else
            expected[6] = stored;
        QVERIFY(sameRecords(storedAfterClosing(), expected));
    }
};

QTEST_MAIN(TestUpdate)
#include "test_update.moc"
