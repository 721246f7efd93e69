// The three window modes of the main window with its close button, Tab
// through the boxes, and a search while a new record is open.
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

// QtTest calls init and cleanup around each row of a data-driven test, so a row that ends in the
// middle of an edit cannot hand its window or folder on to the next one. The tests act through the
// menu items and the keyboard and then read back the widgets, the messages on m_platform and,
// where records are stored or given up, the database after closing.
class TestWindowModes : public EditingTest {
    Q_OBJECT

private slots:
    void init() { newFolderWithPictures(); }
    void cleanup() { closeWindow(); }

    // Each row fills the columns in the order of the addColumn calls, and the type of each value
    // has to match its column. Plain string literals are taken as QString.
    void modeTable_data()
    {
        QTest::addColumn<QStringList>("commands"); // menu items triggered in turn
        QTest::addColumn<bool>("backupFolder");
        QTest::addColumn<QString>("modeLabel");
        QTest::addColumn<bool>("editing");       // entry fields open and light yellow
        QTest::addColumn<bool>("searchLocked");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");
        QTest::addColumn<QStringList>("untouched"); // as before the last command
        QTest::addColumn<QStringList>("linkTexts"); // of Text1 and Text2
        QTest::addColumn<QString>("caption");

        const QStringList fullLinks = {"https://www.pubchem.example/compound/1",
                                       "http://webbook.nist.example/cgi?ID=1"};
        const QStringList hosts = {"pubchem.example", "webbook.nist.example"};
        const QStringList noLinks = {"", ""};
        // Edit Data locks the search: the box is read-only and searchbtn is disabled, together
        // with mnuSelectBackup and the commands in kWaysOut.
        QTest::newRow("Edit Data") << QStringList{"mnuEdit"} << false << "Label9" << true << true << kEditingCommands
                                   << kWaysOut + QStringList{"searchbtn", "mnuSelectBackup"} << QStringList{}
                                   << fullLinks << kNotDefinedCaption;
        // New Data leaves the search open, which searchInNewData builds on. searchbtn and
        // mnuSelectBackup are listed as untouched, so they are compared with their state before
        // mnuNew and not with a fixed value.
        QTest::newRow("New Data") << QStringList{"mnuNew"} << false << "Label17" << true << false
                                  << kEditingCommands << kWaysOut << QStringList{"searchbtn", "mnuSelectBackup"}
                                  << noLinks << "Vialdex";
        // The expectations equal those of the row above. Only sc-folder.txt differs, so New has to
        // leave mnuSelectBackup alone with a backup folder as well as without one.
        QTest::newRow("New Data, backup folder set")
            << QStringList{"mnuNew"} << true << "Label17" << true << false << kEditingCommands << kWaysOut
            << QStringList{"searchbtn", "mnuSelectBackup"} << noLinks << "Vialdex";
        QTest::newRow("Normal after Edit")
            << QStringList{"mnuEdit", "mnuUpdate"} << false << "Label10" << false << false
            << kWaysOut + QStringList{"searchbtn", "mnuSelectBackup"} << kEditingCommands << QStringList{}
            << hosts << kNotDefinedCaption;
        // The links of the new record are left empty, so the hosts expected here belong to a
        // record that was there before. The caption is the one New Data set, unlike after Edit.
        QTest::newRow("Normal after New")
            << QStringList{"mnuNew", "mnuUpdate"} << false << "Label10" << false << false
            << kWaysOut + QStringList{"searchbtn", "mnuSelectBackup"} << kEditingCommands << QStringList{}
            << hosts << "Vialdex";
    }

    // Every row of the mode table, on the shown window, driven through the
    // Record menu.
    void modeTable()
    {
        QFETCH(QStringList, commands);
        QFETCH(bool, backupFolder);
        QFETCH(QString, modeLabel);
        QFETCH(bool, editing);
        QFETCH(bool, searchLocked);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);
        QFETCH(QStringList, untouched);
        QFETCH(QStringList, linkTexts);
        QFETCH(QString, caption);

        // This has to come before openOn, so that the file is already in the folder when the
        // window opens.
        if (backupFolder)
            m_folder->writeFile(QStringLiteral("sc-folder.txt"), m_folder->path().toUtf8() + "/backup\r\n");
        Form1 &form = openOn(numberedRecords(3));
        form.show();
        // Activation puts the window into the Normal presentation, so no command may be triggered
        // before it has happened. Otherwise it could undo the mode under test.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Kept for the check at the end: changing window flags in Qt can hide a window and show it
        // again, and it might then come back at another place.
        const QPoint place = form.pos();

        for (const QString &name : commands) {
            // Taken anew for each command, so that a row with several commands compares each one
            // with the state just before it.
            QHash<QString, bool> before;
            for (const QString &row : untouched)
                before[row] = isAvailable(form, row);
            // The search box is filled before each command, so finding it empty at the end proves
            // that the last command cleared it.
            form.ui.searchtxt->setText(QStringLiteral("typed search"));
            // A new record needs a name to be stored.
            if (name == QLatin1String("mnuUpdate") && form.ui.nametxt->toPlainText().isEmpty())
                QTest::keyClicks(form.ui.nametxt, QStringLiteral("NEW CHEMICAL"));
            trigger(control<QAction>(form, name));
            QCoreApplication::processEvents();
            for (const QString &row : untouched)
                QVERIFY2(isAvailable(form, row) == before[row], qPrintable(row));
        }
        // None of the commands, storing a record included, may have asked or told the user
        // anything.
        QVERIFY(m_platform.messages.empty());

        QCOMPARE(visibleModeLabel(form), modeLabel);
        for (QWidget *field : form.entryFields()) {
            QVERIFY2(isBoxLocked(field) == !editing, qPrintable(field->objectName()));
            QCOMPARE(boxBackground(field), editing ? kLightYellow : kWhite);
        }
        for (const QString &row : enabled)
            QVERIFY2(isAvailable(form, row), qPrintable(row));
        for (const QString &row : disabled)
            QVERIFY2(!isAvailable(form, row), qPrintable(row));
        QVERIFY(form.ui.searchtxt->text().isEmpty());
        QCOMPARE(form.ui.searchtxt->isReadOnly(), searchLocked);
        // The extra parentheses are needed because the preprocessor would take the comma inside
        // the braces as the end of a macro argument.
        QCOMPARE((QStringList{form.ui.Text1->text(), form.ui.Text2->text()}), linkTexts);
        QCOMPARE(form.windowTitle(), caption);

        // Every entry field takes typing while editing, none in Normal mode.
        for (QWidget *field : form.entryFields()) {
            // Only the length is compared, so the cursor may stand anywhere in the text. A box of
            // 10 characters must hold 11 after the key while editing and still 10 in Normal mode.
            const qsizetype held = boxText(field).size();
            QTest::keyClicks(field, QStringLiteral("7"));
            QVERIFY2(boxText(field).size() == held + (editing ? 1 : 0), qPrintable(field->objectName()));
        }

        // The close button: gone while editing, with the frame's close
        // request refused; the window stayed where it was.
        QVERIFY(form.isVisible());
        QCOMPARE(form.pos(), place);
        // The widget and its QWindow each hold flags of their own. Both are checked, because a
        // change that reached the widget alone would leave the real frame as it was.
        QCOMPARE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint), !editing);
        QCOMPARE(form.windowHandle()->flags().testFlag(Qt::WindowCloseButtonHint), !editing);
        // This stays last, because in Normal mode the request succeeds and closes the window.
        QCOMPARE(closeFromFrame(form), !editing);
    }

    // Switching the close button does not hide the window, so coming back to
    // it does not run the activation sequence, which would put the window
    // back into the Normal presentation in the middle of an edit.
    void editingModeSurvivesReactivation()
    {
        Form1 &form = openOn(numberedRecords(3));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        trigger(form.ui.mnuEdit);

        // A second top-level window takes the activation away. Waiting for each window in turn
        // makes sure that the form really lost it and got it back; without the waits the test
        // could pass with no reactivation at all.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        // Label9 is the label that the mode table expects for Edit Data. The open name box and the
        // enabled mnuUpdate show that the edit can still be finished.
        QCOMPARE(visibleModeLabel(form), QStringLiteral("Label9"));
        QVERIFY(!isBoxLocked(form.ui.nametxt));
        QVERIFY(form.ui.mnuUpdate->isEnabled());
    }

    // SwitchCloseButton works on a plain QWidget too. It returns 0 when the button has the wanted
    // state, also if it had it before, and -1 for a null pointer or a widget that is not a window.
    void closeButtonOfAnyWindow()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Declared after its parent, so it is destroyed first and takes itself off the parent's
        // list. In the other order the parent would delete an object on the stack.
        QWidget child(&window);

        QCOMPARE(SwitchCloseButton(nullptr, false), qint16(-1));
        QCOMPARE(SwitchCloseButton(&child, false), qint16(-1));

        // Repeated calls change nothing.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(SwitchCloseButton(&window, false), qint16(0));
            QVERIFY(!window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
            // Checked after each call, because QWidget::setWindowFlags hides a visible window and
            // the switch must not leave it hidden.
            QVERIFY(window.isVisible());
        }
        // The refused request leaves the window open, which the second half of the test needs. The
        // accepted request further down ends its use.
        QVERIFY(!closeFromFrame(window));
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(SwitchCloseButton(&window, true), qint16(0));
            QVERIFY(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        }
        QVERIFY(closeFromFrame(window));
    }

    // The program closes the window whatever the state of its close button.
    void programClosesWindowWithoutCloseButton()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SwitchCloseButton(&window, false);
        // QWidget::close() returns whether the window accepted the request. In this same state a
        // request from the frame is refused, so the two ways of closing have to be told apart.
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
    }

    // Each row starts with record 7 of 25 shown and New chosen. Then "shown" is 3 when CHEMICAL 03
    // is found and 7 when nothing is found. The rows that keep the new record give 0, which is not
    // read because the test returns earlier.
    void searchInNewData_data()
    {
        QTest::addColumn<QStringList>("typed");    // steps after New
        QTest::addColumn<int>("answer");           // to the question; -1: none given, the default button
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("keptNewRecord");
        QTest::addColumn<int>("shown");            // number of the record shown after a search

        const QStringList typed = {"type:nametxt:SODIUM AZIDE", "type:CAStxt:26628-22-8",
                                   "type:Text1:https://www.pubchem.example/compound/33557"};
        QTest::newRow("nothing typed: searched") << QStringList{} << -1 << "CHEMICAL 03" << false << false << 3;
        QTest::newRow("nothing typed, nothing found: the record before New")
            << QStringList{} << -1 << "NO SUCH CHEMICAL" << false << false << 7;
        QTest::newRow("typed, No: the new record stays")
            << typed << int(MessageResult::No) << "CHEMICAL 03" << true << true << 0;
        QTest::newRow("typed, default button: the new record stays")
            << typed << -1 << "CHEMICAL 03" << true << true << 0;
        QTest::newRow("typed, Yes: given up and searched")
            << typed << int(MessageResult::Yes) << "CHEMICAL 03" << true << false << 3;
        QTest::newRow("typed, Yes, nothing found: the record before New")
            << typed << int(MessageResult::Yes) << "NO SUCH CHEMICAL" << true << false << 7;
        // A link or a picture alone counts as input, so the question has to come although the
        // record boxes are empty.
        QTest::newRow("only a link typed")
            << QStringList{"type:Text2:http://x.example/"} << -1 << "CHEMICAL 03" << true << true << 0;
        QTest::newRow("only a picture chosen") << QStringList{"picture"} << -1 << "CHEMICAL 03" << true << true << 0;
    }

    // A search in New Data moves off the new record, which gives it up. When
    // the user typed into it, he is asked first; either way a search that
    // runs leaves the window in Normal mode on the record it shows.
    void searchInNewData()
    {
        QFETCH(QStringList, typed);
        QFETCH(int, answer);
        QFETCH(QString, search);
        QFETCH(bool, asked);
        QFETCH(bool, keptNewRecord);
        QFETCH(int, shown);
        const std::vector<ChemicalRecord> before = numberedRecords(25);
        Form1 &form = openOn(before);
        // Record 7 is neither the first nor the one searched for, so coming back to it cannot be
        // confused with a jump to the start or with a hit.
        goToRecord(form, 7);
        trigger(form.ui.mnuNew);
        for (const QString &step : typed) {
            if (step == QLatin1String("picture")) {
                // The answer has to be waiting before the click, because the dialog takes it while
                // the click is handled.
                m_platform.answerFileDialog(m_folder->filePath(QStringLiteral("Structures/green.gif")));
                click(form.ui.browsebtn);
            } else {
                runStep(form, step);
            }
        }
        // Read before the search, so that a record that is kept can be compared with what was
        // typed.
        const ShownRecord typedRecord = shownRecord(form);
        // With -1 nothing is queued and the question falls to its default button. Those rows
        // expect the same outcome as No.
        if (answer >= 0)
            m_platform.answerMessage(MessageResult(answer));

        runStep(form, QStringLiteral("search:") + search);

        const bool found = search != QLatin1String("NO SUCH CHEMICAL");
        // One message for the question and one for a search that ran and found nothing. Yes with
        // NO SUCH CHEMICAL gives 1 + 1 = 2, No gives 1 + 0 = 1, and nothing typed with a hit gives
        // 0.
        const std::size_t expectedMessages = (asked ? 1 : 0) + (!keptNewRecord && !found ? 1 : 0);
        QCOMPARE(m_platform.messages.size(), expectedMessages);
        if (asked)
            verifyMessage(m_platform.messages.front(), kGiveUpNewRecordText, QStringLiteral("Vialdex"),
                          MessageButtons::YesNo, MessageIcon::Question, 2);
        if (keptNewRecord) {
            QCOMPARE(visibleModeLabel(form), QStringLiteral("Label17"));
            QVERIFY(form.ui.mnuUpdate->isEnabled());
            QCOMPARE(shownRecord(form).boxes, typedRecord.boxes);
            QCOMPARE(shownRecord(form).host1, typedRecord.host1);
            QCOMPARE(shownRecord(form).host2, typedRecord.host2);
            QCOMPARE(form.ui.record2label->text(), QStringLiteral("26"));
            // A record without a name is not stored, so the rows with only a link or a picture
            // skip this. For the others the kept record must still be storable, which makes 25 + 1
            // = 26.
            if (!form.ui.nametxt->toPlainText().isEmpty()) {
                trigger(form.ui.mnuUpdate);
                QCOMPARE(form.Data1().recordset().RecordCount(), 26);
            }
            return;
        }
        QCOMPARE(visibleModeLabel(form), QStringLiteral("Label10"));
        QVERIFY(!form.ui.mnuUpdate->isEnabled());
        QVERIFY(!form.ui.browsebtn->isEnabled());
        QVERIFY(form.ui.mnuEdit->isEnabled());
        QVERIFY(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        for (QWidget *field : form.entryFields())
            QVERIFY2(isBoxLocked(field), qPrintable(field->objectName()));
        QCOMPARE(form.ui.nametxt->toPlainText(), numberedName(shown));
        QCOMPARE(form.ui.record2label->text(), QString::number(shown));
        QCOMPARE(form.ui.searchtxt->text(), search);
        // Odd records have a red picture and even ones a blue one. Both records expected here, 3
        // and 7, are odd, so red must have replaced whatever the new record showed.
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(shown % 2 ? Qt::red : Qt::blue));
        // Read while the window is still open, because storedAfterClosing closes it. The table
        // must then hold the same 25 records, with no trace of the one given up.
        const ShownRecord after = shownRecord(form);
        const std::vector<ChemicalRecord> stored = storedAfterClosing();
        QVERIFY(sameRecords(stored, before));
        verifyShownAsStored(after, stored);
    }

    // Tab walks the window as it reads: the search row, then the record
    // boxes top to bottom and left to right, then the picture choice and the
    // links. What is typed box after box lands in the columns the user saw.
    void tabFollowsTheWindow()
    {
        Form1 &form = openOn(numberedRecords(3));
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // New opens the entry boxes, so that they take the typing in the second half.
        trigger(form.ui.mnuNew);

        form.ui.nameoptbtn->setFocus(Qt::TabFocusReason);
        QStringList walked{QApplication::focusWidget()->objectName()};
        // The walk ends at the first name seen before, even if the circle does not lead back to
        // the start. The limit of 40 keeps the loop finite if no name ever repeats.
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const QString name = QApplication::focusWidget()->objectName();
            if (walked.contains(name))
                break;
            walked << name;
        }
        QStringList expected{"nameoptbtn", "searchbtn", "searchtxt"};
        for (const BoundBox &bound : form.recordFields())
            expected << bound.box->objectName();
        expected << QStringList{"browsebtn", "Text1", "Text2"};
        QCOMPARE(walked, expected);

        ChemicalRecord typed;
        form.ui.nametxt->setFocus(Qt::TabFocusReason);
        for (const BoundBox &bound : form.recordFields()) {
            // Each column gets a two-digit number of its own: index 3 is typed as "13". Two boxes
            // with swapped columns would therefore show in the stored record.
            typed[bound.column] = QStringLiteral("%1").arg(columnIndex(bound.column) + 10);
            // The keys go to the widget that has the focus, not to bound.box, so the text lands
            // where Tab really led.
            QTest::keyClicks(QApplication::focusWidget(), typed[bound.column]);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), form.ui.browsebtn);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        typed[Column::Link1] = QStringLiteral("https://link1.example/");
        QTest::keyClicks(QApplication::focusWidget(), typed[Column::Link1]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        typed[Column::Link2] = QStringLiteral("https://link2.example/");
        QTest::keyClicks(QApplication::focusWidget(), typed[Column::Link2]);
        trigger(form.ui.mnuUpdate);

        const std::vector<ChemicalRecord> stored = storedAfterClosing();
        // The 3 records from the start and the new one, which is expected last.
        QCOMPARE(stored.size(), std::size_t(4));
        // A column nothing was typed into matches an empty stored value, since QString compares
        // null and empty as equal.
        for (Column column : kAllColumns)
            QCOMPARE(stored.back()[column], typed[column]);
    }
};

// Supplies main with a QApplication. The .moc include below is needed because a class with
// Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestWindowModes)
#include "test_window_modes.moc"
