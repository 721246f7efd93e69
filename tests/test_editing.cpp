// Editing the records: the three window modes with the close button, the New
// and Edit commands, Update and Delete with their messages, the choice of the
// structure picture, and what reaches the database file, read back with
// SQLite after the window has let go of it.
#include "support/Messages.h"
#include "support/WindowTest.h"

#include "ChameleonButton.h"
#include "ScriptedPlatform.h"
#include "editing/CloseButton.h"
#include "editing/ImageSelection.h"
#include "navigation/Navigation.h"
#include "records/DisplayRefresh.h"
#include "records/Form1.h"
#include "records/TextBoxes.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QtTest>

#include <SQLiteCpp/SQLiteCpp.h>

using namespace vialdex;
using namespace vialdex::test;

namespace {

// Message texts are compared whole, so the blanks count: two at either end here, one before "Are"
// in the next text.
const QString kNoNameText = QStringLiteral("  No chemical name. Record is not saved.  ");
const QString kConfirmDeleteText = QStringLiteral(" Are you sure, you want to delete this record?");
const QString kDeletedText = QStringLiteral("Your selected record has been deleted forever");
const QString kNothingSavedText = QStringLiteral("No record was open for change, so nothing was saved.");
const QString kGiveUpNewRecordText = QStringLiteral("The new record has not been saved. Give it up and search?");
// The background of the entry fields tells their state: white while locked, light yellow while a
// record is being entered or edited.
const QColor kWhite(255, 255, 255);
const QColor kLightYellow(255, 255, 192);

// The number is padded to two digits, so 7 gives "CHEMICAL 07". Up to 99 the names are equally
// long, so none is the beginning of another and a search for one fits one record, and sorting by
// name keeps the order of the numbers.
QString numberedName(int n) { return QStringLiteral("CHEMICAL %1").arg(n, 2, 10, QLatin1Char('0')); }

// Records "CHEMICAL 01" ... with both links; odd ones show the red picture,
// even ones the blue.
std::vector<ChemicalRecord> numberedRecords(int count)
{
    // Record 7, for example, gets the CAS number "7-00-5", the red picture and links ending in 7.
    // The stored picture path is a Windows one, while init() writes the pictures into the test's
    // own Structures folder, so the colours checked later depend on the program finding them there
    // by itself. A count of 0 gives an empty table.
    std::vector<ChemicalRecord> records;
    for (int n = 1; n <= count; ++n)
        records.push_back(record(numberedName(n),
                                 {{Column::CAS, QStringLiteral("%1-00-5").arg(n)},
                                  {Column::Image, QStringLiteral("C:\\Vialdex\\Structures\\%1.gif")
                                                      .arg(n % 2 ? QStringLiteral("red") : QStringLiteral("blue"))},
                                  {Column::Link1, QStringLiteral("https://www.pubchem.example/compound/%1").arg(n)},
                                  {Column::Link2, QStringLiteral("http://webbook.nist.example/cgi?ID=%1").arg(n)}}));
    return records;
}

// Typing replaces what the box held.
void retype(QWidget *box, const QString &text)
{
    // With an empty text only this clearing is left, which is how the row "link 1 removed" empties
    // its box.
    setBoxText(box, QString());
    QTest::keyClicks(box, text);
}

void goToRecord(Form1 &form, int n)
{
    // Positions count from 1: going to record 7 is the first record and six steps on, and going to
    // record 1 takes no step. Whether the record exists is not checked here.
    firstRecord(form);
    for (int i = 1; i < n; ++i)
        nextRecord(form);
}

// Enabled state of a control or menu item found by name.
bool isAvailable(const Form1 &form, const QString &name)
{
    // The order of the lookups matters. A QMenu is itself a widget, so it has to be asked for
    // before the general QWidget, and its state as an entry of the menu bar is that of its
    // menuAction(). A name that fits nothing counts as not available.
    if (const auto *item = control<QAction>(form, name))
        return item->isEnabled();
    if (const auto *menu = control<QMenu>(form, name))
        return menu->menuAction()->isEnabled();
    const auto *widget = control<QWidget>(form, name);
    return widget && widget->isEnabled();
}

QString visibleModeLabel(const Form1 &form)
{
    // The names are joined so that one comparison checks the three labels together: "Label9" means
    // that this one shows and the others do not, while two at once would give "Label10|Label9".
    // isHidden() is used because it also works on a form that was not shown, where isVisible()
    // would be false for every label.
    QStringList shown;
    for (const QLabel *label : {form.ui.Label10, form.ui.Label9, form.ui.Label17})
        if (!label->isHidden())
            shown << label->objectName();
    return shown.join(QLatin1Char('|'));
}

// A failure of the database, told with its reason.
void verifyFailureMessage(const MessageBoxRequest &message, const QString &what)
{
    QVERIFY2(message.text.startsWith(what + QStringLiteral("\n\n")), qPrintable(message.text));
    // Something must follow the two line breaks, so a message that names the failure but gives no
    // reason is refused.
    QVERIFY(message.text.size() > what.size() + 2);
    QCOMPARE(message.caption, QStringLiteral("Vialdex"));
    QCOMPARE(message.buttons, MessageButtons::Ok);
    QCOMPARE(message.icon, MessageIcon::Critical);
}

// One step of a user's way through the window: "new", "edit", "update",
// "update if offered" (the user takes Update when the Record menu offers
// it), "search:TEXT" (typed into the search box, then the Search button),
// "type:BOX:TEXT" (typed at the end of what the box holds).
void runStep(Form1 &form, const QString &step)
{
    const QStringList parts = step.split(QLatin1Char(':'));
    const QString &what = parts.at(0);
    if (what == QLatin1String("new")) {
        trigger(form.ui.mnuNew);
    } else if (what == QLatin1String("edit")) {
        trigger(form.ui.mnuEdit);
    } else if (what == QLatin1String("update")) {
        trigger(form.ui.mnuUpdate);
    } else if (what == QLatin1String("update if offered")) {
        // Skipping is no failure here, unlike "update", where trigger() fails on a disabled item.
        if (form.ui.mnuUpdate->isEnabled())
            trigger(form.ui.mnuUpdate);
    } else if (what == QLatin1String("search")) {
        // The keys are added to what the search box holds; nothing is cleared first.
        QTest::keyClicks(form.ui.searchtxt, step.section(QLatin1Char(':'), 1));
        click(form.ui.searchbtn);
    } else if (what == QLatin1String("type")) {
        QWidget *box = control<QWidget>(form, parts.at(1));
        // A box name that fits no widget ends the step here, before the null pointer is used.
        QVERIFY2(box, qPrintable(step));
        // Ctrl+End reaches the end of a box of several lines, where End alone would stop at the
        // end of the line.
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(box, step.section(QLatin1Char(':'), 2));
    } else {
        // QFAIL leaves this function only. A caller that runs several steps in a row has to ask
        // QTest::currentTestFailed() to stop as well.
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

// What the window shows of its current record: the bound boxes, the
// position and the link hosts.
struct ShownRecord {
    // In the order of boundBoxes(), which verifyShownAsStored() reads as the order of the columns.
    QStringList boxes;
    int position = 0;
    QString host1, host2;
};

ShownRecord shownRecord(Form1 &form)
{
    // The texts are copied, so the result outlives the window. Tests that compare it with the file
    // take it first and then call storedAfterClosing(), which destroys the form.
    ShownRecord shown;
    for (const BoundBox &bound : form.Data1().boundBoxes())
        shown.boxes << boxText(bound.box);
    // toInt() gives 0 for a text that is not a number, the same value that stands for no current
    // record.
    shown.position = form.ui.record2label->text().toInt();
    shown.host1 = form.ui.Text1->text();
    shown.host2 = form.ui.Text2->text();
    return shown;
}

// The window shows the record at its position exactly as the file holds
// it (no box shows a value that was not stored), or nothing at all when no
// record is current.
void verifyShownAsStored(const ShownRecord &shown, const std::vector<ChemicalRecord> &stored)
{
    // Stays empty when the position is 0, so that boxes with anything in them fail the comparison
    // below.
    ChemicalRecord expected;
    if (shown.position > 0) {
        QVERIFY(shown.position <= static_cast<int>(stored.size()));
        // The window counts from 1 and the vector from 0, so position 7 is stored[6]. This holds
        // while the window walks the records in table order, the order in which storedRecords()
        // reads them.
        expected = stored[static_cast<std::size_t>(shown.position - 1)];
    }
    for (std::size_t i = 0; i < kColumnCount; ++i)
        QVERIFY2(shown.boxes.at(static_cast<qsizetype>(i)) == expected.values[i],
                 qPrintable(QStringLiteral("%1 shows \"%2\"").arg(QString::fromLatin1(columnName(kAllColumns[i])),
                                                                 shown.boxes.at(static_cast<qsizetype>(i)))));
    const auto host = [](const QString &link, const QString &none) { return link.isEmpty() ? none : linkHost(link); };
    QCOMPARE(shown.host1, host(expected[Column::Link1], QStringLiteral("Add Link 1")));
    QCOMPARE(shown.host2, host(expected[Column::Link2], QStringLiteral("Add Link 2")));
}

// The navigation, sort, export, maintenance, web and information commands:
// every way of leaving the record.
const QStringList kWaysOut = {
    "firstbtn", "previousbtn", "nextbtn", "lastbtn", "mnuFirst", "mnuPrevious", "mnuNext", "mnuLast",
    "mnuNew", "mnuEdit", "mnuDelete", "mnuLink1", "mnuLink2", "mnuGoogle", "mnuExport", "mnuExportSingle",
    "mnuExportDatabase", "mnuBackup", "mnuClearDB", "mnuPrint", "mnuExit", "mnuSortAZ", "mnuSortZA",
    "mnuOptions", "mnuHomePage", "mnuVersion", "mnuCheckUpdate", "mnuFeatures", "mnuAbout"};
// The counterpart of kWaysOut: the tests expect these to be enabled while a record is entered or
// edited and disabled in Normal mode, when the ways out are open again.
const QStringList kEditingCommands = {"browsebtn", "mnuUpdate", "mnuFillFromSmiles", "Text1", "Text2"};

} // namespace

// QtTest runs init() and cleanup() around each data row, so a row starts with a fresh folder and
// leaves no window behind. A slot ending in _data fills the table for the slot of the same name.
// Many tests share one shape: open numbered records, stand on record 7, act through menu items and
// boxes, compare the window, and compare the file last, because reading it closes the window.
class TestEditing : public WindowTest {
    Q_OBJECT

    QString journalPath() const { return m_folder->databasePath() + QStringLiteral("-journal"); }

    // SQLite cannot create its rollback journal where a folder of that name
    // stands, so the next write fails and leaves the file as it was. Works
    // whoever runs the tests, unlike file permissions.
    void blockWrites() const { QVERIFY(QDir().mkdir(journalPath())); }
    // rmdir removes an empty folder only, so a failure here would also show that something had
    // been put into it. Tests call this before the write that is meant to succeed.
    void unblockWrites() const { QVERIFY(QDir().rmdir(journalPath())); }

private slots:
    void init()
    {
        // Has to come first, since the pictures are written into the folder it makes. The database
        // is left to each test, because the records differ.
        newFolder();
        m_folder->writePicture(QStringLiteral("Structures/red.gif"), Qt::red);
        m_folder->writePicture(QStringLiteral("Structures/blue.gif"), Qt::blue);
        // No numbered record refers to the green picture, so seeing green means that a file chosen
        // during the test is on show.
        m_folder->writePicture(QStringLiteral("Structures/green.gif"), Qt::green);
    }
    // QtTest runs this after a failed row too, so a window left open by an early return does not
    // reach the next row.
    void cleanup() { closeWindow(); }

    void modeTable_data()
    {
        QTest::addColumn<QStringList>("commands"); // menu items triggered in turn
        QTest::addColumn<bool>("backupFolder");
        QTest::addColumn<QString>("modeLabel");
        QTest::addColumn<bool>("editing");       // entry fields open and light yellow
        QTest::addColumn<bool>("searchLocked");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");
        // These are compared with their own state just before a command, not with a fixed value.
        // New Data uses this for the Search button and the backup item, which it is expected to
        // leave alone.
        QTest::addColumn<QStringList>("untouched"); // as before the last command
        QTest::addColumn<QStringList>("linkTexts"); // of Text1 and Text2
        QTest::addColumn<QString>("caption");

        // The links of record 1, which is current when the window opens. While editing, Text1 and
        // Text2 hold the full links; in Normal mode they hold the hosts.
        const QStringList fullLinks = {"https://www.pubchem.example/compound/1", "http://webbook.nist.example/cgi?ID=1"};
        const QStringList hosts = {"pubchem.example", "webbook.nist.example"};
        const QStringList noLinks = {"", ""};
        // Edit locks the search box as well as the ways out, and the window title goes on telling
        // that no backup folder is defined.
        QTest::newRow("Edit Data") << QStringList{"mnuEdit"} << false << "Label9" << true << true << kEditingCommands
                                   << kWaysOut + QStringList{"searchbtn", "mnuSelectBackup"} << QStringList{}
                                   << fullLinks << kNotDefinedCaption;
        // New Data leaves the search box open, shows empty links, and is expected to reset the
        // title to plain "Vialdex" although no backup folder is set.
        QTest::newRow("New Data") << QStringList{"mnuNew"} << false << "Label17" << true << false
                                  << kEditingCommands << kWaysOut << QStringList{"searchbtn", "mnuSelectBackup"}
                                  << noLinks << "Vialdex";
        // The same expectations with a backup folder set, so the folder must make no difference to
        // New Data.
        QTest::newRow("New Data, backup folder set")
            << QStringList{"mnuNew"} << true << "Label17" << true << false << kEditingCommands << kWaysOut
            << QStringList{"searchbtn", "mnuSelectBackup"} << noLinks << "Vialdex";
        QTest::newRow("Normal after Edit")
            << QStringList{"mnuEdit", "mnuUpdate"} << false << "Label10" << false << false
            << kWaysOut + QStringList{"searchbtn", "mnuSelectBackup"} << kEditingCommands << QStringList{}
            << hosts << kNotDefinedCaption;
        // The window returns to record 1 after the save, so its link hosts are expected; the
        // record just stored has no links and would show "Add Link 1". The title stays as New left
        // it.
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

        // Written before the window is opened, so that the file is in place during start-up.
        if (backupFolder)
            m_folder->writeFile(QStringLiteral("sc-folder.txt"), m_folder->path().toUtf8() + "/backup\r\n");
        Form1 &form = openOn(numberedRecords(3));
        form.show();
        // Activation runs a sequence that puts the window into its Normal presentation. It has to
        // be over before the first command, or it could undo the mode under test.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Kept to show later that changing the window flags did not move the window.
        const QPoint place = form.pos();

        for (const QString &name : commands) {
            // Taken anew for each command, so the comparison spans that one command and not the
            // whole row.
            QHash<QString, bool> before;
            for (const QString &row : untouched)
                before[row] = isAvailable(form, row);
            // Every command in the table is expected to empty the search box. Putting text there
            // before each one makes the later check for an empty box mean something.
            form.ui.searchtxt->setText(QStringLiteral("typed search"));
            // A new record needs a name to be stored.
            if (name == QLatin1String("mnuUpdate") && form.ui.nametxt->toPlainText().isEmpty())
                QTest::keyClicks(form.ui.nametxt, QStringLiteral("NEW CHEMICAL"));
            trigger(control<QAction>(form, name));
            // Lets changes that wait in the event queue take effect before the states are
            // compared.
            QCoreApplication::processEvents();
            for (const QString &row : untouched)
                QVERIFY2(isAvailable(form, row) == before[row], qPrintable(row));
        }
        // openOn() dropped the start-up messages, so a message found here would come from the
        // commands.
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
        // Read-only in Edit Data alone; New Data still allows a search, which searchInNewData()
        // covers.
        QCOMPARE(form.ui.searchtxt->isReadOnly(), searchLocked);
        // The extra parentheses keep the macro from taking the comma inside the braces as the end
        // of its first argument.
        QCOMPARE((QStringList{form.ui.Text1->text(), form.ui.Text2->text()}), linkTexts);
        QCOMPARE(form.windowTitle(), caption);

        // Every entry field takes typing while editing, none in Normal mode.
        for (QWidget *field : form.entryFields()) {
            // The length is compared instead of the text, so it does not matter where the cursor
            // stands: an open box grows by one character and a locked one stays as it was.
            const qsizetype held = boxText(field).size();
            QTest::keyClicks(field, QStringLiteral("7"));
            QVERIFY2(boxText(field).size() == held + (editing ? 1 : 0), qPrintable(field->objectName()));
        }

        // The close button: gone while editing, with the frame's close
        // request refused; the window stayed where it was.
        QVERIFY(form.isVisible());
        QCOMPARE(form.pos(), place);
        QCOMPARE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint), !editing);
        // The flags are held twice, by the widget and by its native window. Checking both shows
        // that the change also reached the window that is on screen.
        QCOMPARE(form.windowHandle()->flags().testFlag(Qt::WindowCloseButtonHint), !editing);
        // Kept for last, because in Normal mode this closes the window.
        QCOMPARE(closeFromFrame(form), !editing);
    }

    // Switching the close button does not hide the window, so coming back to
    // it does not run the activation sequence, which would put the window
    // back into the Normal presentation in the middle of an edit.
    void editingModeSurvivesReactivation()
    {
        // The test first loses the activation to a second window and then takes it back, with an
        // edit open in between.
        Form1 &form = openOn(numberedRecords(3));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        trigger(form.ui.mnuEdit);

        QWidget other;
        other.show();
        other.activateWindow();
        // Without this wait the form might not have lost the activation yet, and coming back to it
        // would test nothing.
        QVERIFY(QTest::qWaitForWindowActive(&other));
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        // Label9 is the label of Edit Data in the mode table. An open name box and an enabled
        // Update item show that the mode itself survived and not just its label.
        QCOMPARE(visibleModeLabel(form), QStringLiteral("Label9"));
        QVERIFY(!isBoxLocked(form.ui.nametxt));
        QVERIFY(form.ui.mnuUpdate->isEnabled());
    }

    // SwitchCloseButton() answers 0 when it has worked and -1 when it is given no window, which
    // covers both a null pointer and a widget that lies inside another.
    void closeButtonOfAnyWindow()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget child(&window);

        QCOMPARE(SwitchCloseButton(nullptr, false), qint16(-1));
        QCOMPARE(SwitchCloseButton(&child, false), qint16(-1));

        // Repeated calls change nothing.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(SwitchCloseButton(&window, false), qint16(0));
            QVERIFY(!window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
            QVERIFY(window.isVisible());
        }
        // Asked while the button is off and the window still up. The same request is accepted at
        // the end, once the button is back.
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
        // QWidget::close() sends a close event that is not marked spontaneous, unlike the one from
        // closeFromFrame(), so it must go through although the button is gone.
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
    }

    void newRecordIsNumberedOnePastTheLast_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("number");
        // The number is the count plus one: 0 records give "1" and 25 give "26".
        QTest::newRow("empty table") << 0 << "1";
        QTest::newRow("25 records") << 25 << "26";
    }

    void newRecordIsNumberedOnePastTheLast()
    {
        QFETCH(int, count);
        QFETCH(QString, number);
        Form1 &form = openOn(numberedRecords(count));

        trigger(form.ui.mnuNew);

        QCOMPARE(form.ui.record2label->text(), number);
        // Nothing of the record that was current may be left over, neither in the bound boxes nor
        // in the link boxes, the picture and the picture's path below.
        for (const BoundBox &bound : form.Data1().boundBoxes())
            QVERIFY2(boxText(bound.box).isEmpty(), qPrintable(bound.box->objectName()));
        QVERIFY(form.ui.Text1->text().isEmpty());
        QVERIFY(form.ui.Text2->text().isEmpty());
        QVERIFY(form.ui.chemstrimagebox->pixmap().isNull());
        QVERIFY(form.ui.Text5->text().isEmpty());
        QCOMPARE(visibleModeLabel(form), QStringLiteral("Label17"));
    }

    // The new record joins the table; the window shows the record that was
    // current before New, and the new one is there after a restart.
    void newRecordIsStoredAndSurvivesARestart()
    {
        Form1 &form = openOn(numberedRecords(25));
        // Record 7 is odd, so its picture is red. Coming back to it after the save is then easy to
        // tell from staying on the new record with its green picture.
        goToRecord(form, 7);
        trigger(form.ui.mnuNew);
        QTest::keyClicks(form.ui.nametxt, QStringLiteral("SODIUM AZIDE"));
        QTest::keyClicks(form.ui.mfortxt, QStringLiteral("NaN3"));
        QTest::keyClicks(form.ui.notetxt, QStringLiteral("Very toxic."));
        QTest::keyClicks(form.ui.Text1, QStringLiteral("https://www.pubchem.example/compound/33557"));
        const QString picture = m_folder->filePath(QStringLiteral("Structures/green.gif"));
        // The answer has to be queued before the click, since the dialog is answered as soon as it
        // is asked for.
        m_platform.answerFileDialog(picture);
        form.ui.browsebtn->click();

        trigger(form.ui.mnuUpdate);

        QVERIFY(m_platform.messages.empty());
        // 25 records and the new one. The window, however, is expected to be back on record 7 with
        // that record's own picture and links.
        QCOMPARE(form.Data1().recordset().RecordCount(), 26);
        QCOMPARE(form.ui.nametxt->toPlainText(), numberedName(7));
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("7"));
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(Qt::red));
        QCOMPARE(form.ui.Text1->text(), QStringLiteral("pubchem.example"));
        QCOMPARE(form.ui.Text2->text(), QStringLiteral("webbook.nist.example"));

        // open() destroys the old window before it makes the new one, so the reference form must
        // not be used from here on.
        Form1 &again = open();
        lastRecord(again);
        QCOMPARE(again.ui.record2label->text(), QStringLiteral("26"));
        QCOMPARE(again.ui.nametxt->toPlainText(), QStringLiteral("SODIUM AZIDE"));
        QCOMPARE(again.ui.mfortxt->text(), QStringLiteral("NaN3"));
        QCOMPARE(again.ui.notetxt->toPlainText(), QStringLiteral("Very toxic."));
        // The picture was chosen by its full path and is stored relative to the program folder.
        QCOMPARE(again.ui.Text8->text(), QStringLiteral("Structures/green.gif"));
        QCOMPARE(again.ui.Link1txt->toPlainText(), QStringLiteral("https://www.pubchem.example/compound/33557"));
        // No second link was typed. It must be stored as empty, and not as the "Add Link 2" that
        // the window shows in its place.
        QVERIFY(again.ui.Link2txt->toPlainText().isEmpty());
        QCOMPARE(again.ui.Text1->text(), QStringLiteral("pubchem.example"));
        QCOMPARE(again.ui.Text2->text(), QStringLiteral("Add Link 2"));
        QCOMPARE(shownPictureColor(again.ui.chemstrimagebox), QColor(Qt::green));
        QCOMPARE(namesOf(storedAfterClosing()).size(), 26);
    }

    void editOpensTheRecordWithItsFullLinks_data()
    {
        QTest::addColumn<QString>("link1"); // of record 7
        QTest::newRow("both links") << "https://www.pubchem.example/compound/7";
        // With no link stored, Edit has to show an empty box. The text "Add Link 1" would
        // otherwise look like something the user had typed.
        QTest::newRow("no link 1") << "";
    }

    void editOpensTheRecordWithItsFullLinks()
    {
        QFETCH(QString, link1);
        std::vector<ChemicalRecord> records = numberedRecords(25);
        // Index 6 is record 7.
        records[6][Column::Link1] = link1;
        Form1 &form = openOn(records);
        goToRecord(form, 7);

        trigger(form.ui.mnuEdit);

        QCOMPARE(form.ui.record2label->text(), QStringLiteral("7"));
        QCOMPARE(form.ui.nametxt->toPlainText(), numberedName(7));
        QCOMPARE(form.ui.CAStxt->text(), QStringLiteral("7-00-5"));
        QCOMPARE(form.ui.Text1->text(), link1);
        QCOMPARE(form.ui.Text2->text(), QStringLiteral("http://webbook.nist.example/cgi?ID=7"));
        QCOMPARE(form.ui.Text2->cursorPosition(), 0); // a long link shows its beginning
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(Qt::red));
        QCOMPARE(visibleModeLabel(form), QStringLiteral("Label9"));
    }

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
        // An empty text makes retype() clear the box and type nothing. The link is then gone: the
        // box shows "Add Link 1" and the menu item for it is disabled.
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
        // Typed into the box named by the row. For a link that is the visible Text1, from where
        // the value has to reach the Link1 column.
        retype(control<QWidget>(form, box), typed);
        trigger(form.ui.mnuUpdate);

        QVERIFY(m_platform.messages.empty());
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("7"));
        QCOMPARE(form.ui.nametxt->toPlainText(), numberedName(7));
        QCOMPARE(form.ui.Text1->text(), host1);
        QCOMPARE(form.ui.mnuLink1->isEnabled(), link1Item);
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(Qt::red));

        // A copy of the whole table with one value changed, so the comparison also catches a
        // change to another column or to another record.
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
        // A text box of several lines gives its line ends back as LF, so storing what the box
        // shows would lose the CR.
        before[0][Column::SpecialNote] = QStringLiteral("Keep cool.\r\nKeep dry.");
        // A long value that has to come back with its 300 characters.
        before[0][Column::STP] = QString(300, QLatin1Char('x'));
        Form1 &form = openOn(before);

        trigger(form.ui.mnuEdit);
        // The one change of this edit; both special values above are left alone and must reach the
        // file as they were.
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
        // A new record has no name yet, so this matters for the Edit row, where it removes the
        // name of record 7.
        setBoxText(form.ui.nametxt, QString());
        retype(form.ui.mfortxt, QStringLiteral("H2O"));
        retype(form.ui.Text1, QStringLiteral("https://example.org/x"));
        m_platform.answerFileDialog(m_folder->filePath(QStringLiteral("Structures/green.gif")));
        form.ui.browsebtn->click();
        trigger(form.ui.mnuUpdate);

        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        // The blanks around the caption are part of it.
        verifyMessage(m_platform.messages.front(), kNoNameText, QStringLiteral(" Record Save Error "),
                      MessageButtons::Ok, MessageIcon::None);
        QVERIFY(!form.ui.mnuUpdate->isEnabled());
        QCOMPARE(visibleModeLabel(form), QStringLiteral("Label10"));
        // The window goes to the first record, not back to record 7 where the command was given.
        QCOMPARE(form.ui.nametxt->toPlainText(), numberedName(1));
        // Numbered records have no formula, so an empty box shows that the typed "H2O" is gone.
        QCOMPARE(form.ui.mfortxt->text(), QString());
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("1"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Vialdex - First Record"));
        // Record 1 is odd and so red; green would mean that the picture chosen for the abandoned
        // record was still on show.
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(Qt::red));
        QCOMPARE(form.Data1().recordset().RecordCount(), 25);
        QVERIFY(sameRecords(storedAfterClosing(), before));
    }

    // A name counts as missing when it is empty, not when it is blank: a single space passes and
    // is stored without being trimmed.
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

        // The search gives up the untouched new record and lands on record 7 in Normal mode. A
        // following Edit and Update change no value, so the file has to stay as it was, with the
        // full links and not their hosts.
        QTest::newRow("New, Search, Update, Edit, Update keeps both links")
            << false << true << QStringList{"new", "search:CHEMICAL 07", "update if offered", "edit", "update"}
            << QStringList{};
        // Without links the window shows "Add Link 1" and "Add Link 2", and neither text may end
        // up in the file.
        QTest::newRow("the same on a record without links")
            << false << false << QStringList{"new", "search:CHEMICAL 07", "update if offered", "edit", "update"}
            << QStringList{};
        // After the search the boxes are locked, so the typed CAS number and link must have no
        // effect, and the later edit must not pick them up.
        QTest::newRow("typed after New and Search, then an unrelated edit")
            << false << true
            << QStringList{"new", "search:CHEMICAL 07", "type:CAStxt:64-17-5", "type:Text1:https://typed.example/",
                           "update if offered", "edit", "update"}
            << QStringList{};
        // Edit finds no record here, so the first Update has nowhere to put the typed values. They
        // must not turn up in the record WATER that is made afterwards, which is expected to hold
        // its name alone.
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
        // This reaches for record 7, so a row with an empty table has to set withLinks to true.
        if (!withLinks) {
            before[6][Column::Link1] = QString();
            before[6][Column::Link2] = QString();
        }
        Form1 &form = openOn(before);
        if (!emptyTable)
            goToRecord(form, 7);

        for (const QString &step : steps) {
            runStep(form, step);
            // A failed check inside runStep() returns from runStep() only. Without this test the
            // later steps would run on a window in the wrong state and hide the first failure.
            if (QTest::currentTestFailed())
                return;
        }

        const ShownRecord shown = shownRecord(form);
        const std::vector<ChemicalRecord> stored = storedAfterClosing();
        std::vector<ChemicalRecord> expected = before;
        // record(name) leaves the other columns empty, which is how a stray value in a new record
        // is found.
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
        // The missing name is reported ahead of the missing record: without a name the user gets
        // that message and not kNothingSavedText.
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
        // The window enters its editing mode although there is no record to edit, and this is why
        // Update can be chosen at all.
        QCOMPARE(visibleModeLabel(form), QStringLiteral("Label9"));
        for (const QString &step : typed)
            runStep(form, step);

        trigger(form.ui.mnuUpdate);

        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        QCOMPARE(m_platform.messages.front().text, message);
        // The full check of caption, buttons and icon is made for this message only, since
        // recordWithoutNameIsGivenUp() checks the other one.
        if (message == kNothingSavedText)
            verifyMessage(m_platform.messages.front(), kNothingSavedText, QStringLiteral("Vialdex"),
                          MessageButtons::Ok, MessageIcon::Information);
        QCOMPARE(visibleModeLabel(form), QStringLiteral("Label10"));
        QVERIFY(form.ui.mnuEdit->isEnabled());
        // Compared with no stored records, the window passes only at position 0 with empty boxes
        // and both "Add Link" texts.
        verifyShownAsStored(shownRecord(form), {});
        QVERIFY(storedAfterClosing().empty());
    }

    // The save of the first record must not look failed: the window shows
    // the new record, not blank fields and position 0.
    void firstRecordSavedIntoAnEmptyTableIsShown()
    {
        Form1 &form = openOn({});
        trigger(form.ui.mnuNew);
        // There was no record before New to go back to, so after Update the window has to stand on
        // the new record, now at position 1.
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
        // Read before the window is closed on the next line.
        const ShownRecord shown = shownRecord(form);
        const std::vector<ChemicalRecord> stored = storedAfterClosing();
        QCOMPARE(namesOf(stored), QStringList{QStringLiteral("WATER")});
        verifyShownAsStored(shown, stored);
    }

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
        // A search that finds nothing goes back to record 7, which was current when New was
        // chosen.
        QTest::newRow("nothing typed, nothing found: the record before New")
            << QStringList{} << -1 << "NO SUCH CHEMICAL" << false << false << 7;
        // In the rows that keep the new record the last value is not used, so it is 0.
        QTest::newRow("typed, No: the new record stays") << typed << int(MessageResult::No) << "CHEMICAL 03" << true << true << 0;
        // With no answer queued the default button counts. It is the second one, No, so the
        // careless choice keeps what was typed.
        QTest::newRow("typed, default button: the new record stays") << typed << -1 << "CHEMICAL 03" << true << true << 0;
        QTest::newRow("typed, Yes: given up and searched") << typed << int(MessageResult::Yes) << "CHEMICAL 03" << true << false << 3;
        QTest::newRow("typed, Yes, nothing found: the record before New")
            << typed << int(MessageResult::Yes) << "NO SUCH CHEMICAL" << true << false << 7;
        // A link alone is enough to be asked, although the record has no name and could not be
        // stored as it is.
        QTest::newRow("only a link typed") << QStringList{"type:Text2:http://x.example/"} << -1 << "CHEMICAL 03" << true << true << 0;
        // "picture" is not a step that runStep() knows; the test turns it into a file dialog
        // answer and a click on the browse button.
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
        goToRecord(form, 7);
        trigger(form.ui.mnuNew);
        for (const QString &step : typed) {
            if (step == QLatin1String("picture")) {
                m_platform.answerFileDialog(m_folder->filePath(QStringLiteral("Structures/green.gif")));
                click(form.ui.browsebtn);
            } else {
                runStep(form, step);
            }
        }
        // What the user had entered, to be found unchanged if he decides to stay on the new
        // record.
        const ShownRecord typedRecord = shownRecord(form);
        // An answer of -1 queues nothing, which leaves the question to its default button.
        if (answer >= 0)
            m_platform.answerMessage(MessageResult(answer));

        runStep(form, QStringLiteral("search:") + search);

        const bool found = search != QLatin1String("NO SUCH CHEMICAL");
        // One message for the question and one for a search that ran and found nothing. "typed,
        // Yes, nothing found" gives 2, "typed, No" gives 1 because no search ran, and "nothing
        // typed: searched" gives 0.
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
            // The number of the new record, one past the 25 that are stored.
            QCOMPARE(form.ui.record2label->text(), QStringLiteral("26"));
            // The rows with only a link or a picture have no name, so Update would give the record
            // up instead of storing it.
            if (!form.ui.nametxt->toPlainText().isEmpty()) {
                trigger(form.ui.mnuUpdate);
                QCOMPARE(form.Data1().recordset().RecordCount(), 26);
            }
            // The checks below are for a window that is back in Normal mode.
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
        // The search text stays in its box after the search.
        QCOMPARE(form.ui.searchtxt->text(), search);
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(shown % 2 ? Qt::red : Qt::blue));
        const ShownRecord after = shownRecord(form);
        const std::vector<ChemicalRecord> stored = storedAfterClosing();
        // Giving the new record up must leave no trace in the file.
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
        trigger(form.ui.mnuNew);

        // The walk starts on the first control of the search row, and each control reached is
        // noted by its object name.
        form.ui.nameoptbtn->setFocus(Qt::TabFocusReason);
        QStringList walked{QApplication::focusWidget()->objectName()};
        // The walk ends at the first control met again. The limit of 40 steps ends it even if the
        // focus should circle among others.
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const QString name = QApplication::focusWidget()->objectName();
            if (walked.contains(name))
                break;
            walked << name;
        }
        QStringList expected{"nameoptbtn", "searchbtn", "searchtxt"};
        // The fields are expected in the order of recordFields(), so a change to that list changes
        // the tab order this test asks for.
        for (const BoundBox &bound : form.recordFields())
            expected << bound.box->objectName();
        expected << QStringList{"browsebtn", "Text1", "Text2"};
        QCOMPARE(walked, expected);

        ChemicalRecord typed;
        form.ui.nametxt->setFocus(Qt::TabFocusReason);
        for (const BoundBox &bound : form.recordFields()) {
            // Each column gets a number of its own, its index plus 10: index 0 is given "10" and
            // index 3 "13". A value that lands in the wrong column is then noticed.
            typed[bound.column] = QStringLiteral("%1").arg(columnIndex(bound.column) + 10);
            // The keys go to whatever has the focus, not to the box of the loop, so a wrong tab
            // order puts the value into another column.
            QTest::keyClicks(QApplication::focusWidget(), typed[bound.column]);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // After the last record field comes the picture choice. It is passed by without a click,
        // and the links follow.
        QCOMPARE(QApplication::focusWidget(), form.ui.browsebtn);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        typed[Column::Link1] = QStringLiteral("https://link1.example/");
        QTest::keyClicks(QApplication::focusWidget(), typed[Column::Link1]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        typed[Column::Link2] = QStringLiteral("https://link2.example/");
        QTest::keyClicks(QApplication::focusWidget(), typed[Column::Link2]);
        trigger(form.ui.mnuUpdate);

        const std::vector<ChemicalRecord> stored = storedAfterClosing();
        QCOMPARE(stored.size(), std::size_t(4));
        // Checks the new record, which is the last of four. A column into which nothing was typed
        // has to be empty.
        for (Column column : kAllColumns)
            QCOMPARE(stored.back()[column], typed[column]);
    }

    void deleteRecord_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("deleted");  // position of the deleted record
        QTest::addColumn<QString>("shown"); // name shown afterwards, empty for none
        QTest::addColumn<QString>("position");
        QTest::addColumn<QColor>("picture");
        QTest::addColumn<bool>("drawn"); // the deleted record has no picture but a SMILES code

        // Record 8 moves up to position 7. Its even number makes its picture blue, where the
        // deleted record's was red.
        QTest::newRow("in the middle") << 25 << 7 << numberedName(8) << "7" << QColor(Qt::blue) << false;
        // With no record after it, the one before is shown: number 24, again with the blue
        // picture.
        QTest::newRow("the last") << 25 << 25 << numberedName(24) << "24" << QColor(Qt::blue) << false;
        // Nothing is left to show, so the position is 0 and the invalid QColor() stands for no
        // picture.
        QTest::newRow("the only one") << 1 << 1 << "" << "0" << QColor() << false;
        QTest::newRow("with a structure drawn from its SMILES")
            << 25 << 7 << numberedName(8) << "7" << QColor(Qt::blue) << true;
    }

    // While "deleted forever" is up, the window shows nothing of the deleted
    // record, its structure picture included; then the next record.
    void deleteRecord()
    {
        QFETCH(int, count);
        QFETCH(int, deleted);
        QFETCH(QString, shown);
        QFETCH(QString, position);
        QFETCH(QColor, picture);
        QFETCH(bool, drawn);
        std::vector<ChemicalRecord> records = numberedRecords(count);
        // Without an image file the picture is drawn from the SMILES code. It does not come from a
        // file, and it has to disappear with the record all the same.
        if (drawn) {
            records[std::size_t(deleted - 1)][Column::Image] = QString();
            records[std::size_t(deleted - 1)][Column::SMILES] = QStringLiteral("CCO");
        }
        Form1 &form = openOn(records);
        goToRecord(form, deleted);
        // There must be a picture to begin with, or its absence later would prove nothing.
        QVERIFY(!form.ui.chemstrimagebox->pixmap().isNull());
        m_platform.answerMessage(MessageResult::Yes);
        QStringList shownWhileTold;
        // Starts as true, so that the test fails if the function below does not get to run for the
        // "deleted" message.
        bool pictureWhileTold = true;
        m_platform.whileShown = [&] {
            // The platform calls this while a message is up, the question included. The state is
            // noted only when the latest message is the one about the deletion.
            if (m_platform.messages.empty() || m_platform.messages.back().text != kDeletedText)
                return;
            for (QWidget *box : form.entryFields())
                shownWhileTold << boxText(box);
            shownWhileTold << form.ui.Text5->text() << form.ui.Text8->text();
            pictureWhileTold = !form.ui.chemstrimagebox->pixmap().isNull();
        };

        trigger(form.ui.mnuDelete);

        // One empty text for each entry field and two for Text5 and Text8. The exact length also
        // shows that the state was noted once; had the message not come up, the list would be
        // empty.
        QCOMPARE(shownWhileTold, QStringList(qsizetype(form.entryFields().size()) + 2, QString()));
        QVERIFY(!pictureWhileTold);
        QCOMPARE(m_platform.messages.size(), std::size_t(2));
        // The default button is the second one, No, so a deletion needs a deliberate Yes.
        verifyMessage(m_platform.messages[0], kConfirmDeleteText, QStringLiteral("Delete Current Record"),
                      MessageButtons::YesNo, MessageIcon::Question, 2);
        verifyMessage(m_platform.messages[1], kDeletedText, QStringLiteral("Record Delete Message"),
                      MessageButtons::Ok, MessageIcon::Information);
        QCOMPARE(form.ui.nametxt->toPlainText(), shown);
        QCOMPARE(form.ui.record2label->text(), position);
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), picture);
        QCOMPARE(visibleModeLabel(form), QStringLiteral("Label10"));
        if (shown.isEmpty()) {
            for (const BoundBox &bound : form.Data1().boundBoxes())
                QVERIFY2(boxText(bound.box).isEmpty(), qPrintable(bound.box->objectName()));
            QVERIFY(form.ui.Text5->text().isEmpty());
            QCOMPARE(form.ui.Text1->text(), QStringLiteral("Add Link 1"));

            // Nothing left to delete.
            m_platform.clear();
            // The menu item is still enabled on the empty table, as trigger() demands, and a
            // message is the answer.
            trigger(form.ui.mnuDelete);
            QCOMPARE(m_platform.messages.size(), std::size_t(1));
            verifyMessage(m_platform.messages[0],
                          QStringLiteral("              Database is empty !!!                             "),
                          QStringLiteral("Database Empty Message"), MessageButtons::Ok, MessageIcon::Information);
        } else {
            QCOMPARE(form.ui.Text1->text(), QStringLiteral("pubchem.example"));
        }

        // The names are made afresh and the deleted one is taken out, so the others must all be
        // left, in their old order.
        QStringList expected = namesOf(numberedRecords(count));
        expected.removeAt(deleted - 1);
        QCOMPARE(namesOf(storedAfterClosing()), expected);
    }

    void declinedDeleteChangesNothing_data()
    {
        QTest::addColumn<bool>("answerNo"); // false: the default button
        // Both rows must end alike: the explicit No, and the default button that counts when no
        // answer is queued.
        QTest::newRow("No") << true;
        QTest::newRow("default button") << false;
    }

    void declinedDeleteChangesNothing()
    {
        QFETCH(bool, answerNo);
        const std::vector<ChemicalRecord> before = numberedRecords(25);
        Form1 &form = openOn(before);
        goToRecord(form, 7);
        if (answerNo)
            m_platform.answerMessage(MessageResult::No);

        trigger(form.ui.mnuDelete);

        // The question is the only message, so there is no report of a deletion.
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        QCOMPARE(m_platform.messages[0].text, kConfirmDeleteText);
        QCOMPARE(form.ui.nametxt->toPlainText(), numberedName(7));
        QCOMPARE(form.ui.Text1->text(), QStringLiteral("pubchem.example"));
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("7"));
        QVERIFY(sameRecords(storedAfterClosing(), before));
    }

    // The picture shows before the record is saved, and its path is stored
    // with it.
    void chosenPictureIsShownAndStored()
    {
        Form1 &form = openOn(numberedRecords(25));
        goToRecord(form, 7);
        trigger(form.ui.mnuEdit);
        // Text left in the search box, which choosing a picture is expected to clear.
        form.ui.searchtxt->setText(QStringLiteral("typed"));
        const QString picture = m_folder->filePath(QStringLiteral("Structures/green.gif"));
        m_platform.answerFileDialog(picture);

        form.ui.browsebtn->click();

        QCOMPARE(m_platform.openDialogs.size(), std::size_t(1));
        const FileDialogRequest &dialog = m_platform.openDialogs.front();
        QCOMPARE(dialog.title, QStringLiteral("Browse GIF Image File"));
        QCOMPARE(dialog.initialFolder, m_folder->filePath(QStringLiteral("Structures")));
        QCOMPARE(dialog.filter, QStringLiteral("GIF Images|*.GIF"));
        QVERIFY(form.ui.searchtxt->text().isEmpty());
        // Two boxes tell of the picture: Text8 holds what will be stored, relative to the program
        // folder, and Text5 the full path of the file on show.
        QCOMPARE(form.ui.Text8->text(), QStringLiteral("Structures/green.gif"));
        QCOMPARE(form.ui.Text5->text(), picture);
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(Qt::green));

        trigger(form.ui.mnuUpdate);
        QVERIFY(m_platform.messages.empty());
        // Checked again after the save, because the window shows the record anew then and must
        // find the picture from the stored path.
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(Qt::green));
        QCOMPARE(storedAfterClosing()[6][Column::Image], QStringLiteral("Structures/green.gif"));
    }

    // A picture chosen inside the program folder is still found after the
    // whole folder moved elsewhere; one chosen outside keeps its path.
    void chosenPictureKeepsWorkingWhenTheProgramFolderMoves()
    {
        // A temporary folder of its own, so this picture is not under the program folder and does
        // not move with it.
        QTemporaryDir outside;
        const QString outsidePicture = QDir(outside.path()).filePath(QStringLiteral("yellow.gif"));
        QFile file(outsidePicture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(onePixelGif(Qt::yellow));
        file.close();
        Form1 &form = openOn(numberedRecords(3));
        // Record 1 gets the picture inside the program folder and record 2 the one outside.
        for (const auto &[n, picture] : {std::pair{1, m_folder->filePath(QStringLiteral("Structures/green.gif"))},
                                         std::pair{2, outsidePicture}}) {
            goToRecord(form, n);
            trigger(form.ui.mnuEdit);
            m_platform.answerFileDialog(picture);
            click(form.ui.browsebtn);
            trigger(form.ui.mnuUpdate);
        }
        // The window has to let go of the database before the file is copied.
        closeWindow();

        // Stands for the program folder at its new place, with nothing in it but the database and
        // the green picture.
        const ProgramFolder moved;
        QVERIFY(QFile::copy(m_folder->databasePath(), moved.databasePath()));
        moved.writePicture(QStringLiteral("Structures/green.gif"), Qt::green);
        // Removes the old folder with its files, so a path that still led there would show no
        // picture. It leaves m_folder empty until the next init().
        m_folder.reset();
        ScriptedPlatform platform;
        // Declared after the folder and the platform it uses, so the window is destroyed before
        // them.
        const auto again = openForm(moved, platform);
        QCOMPARE(again->ui.Text8->text(), QStringLiteral("Structures/green.gif"));
        QCOMPARE(again->ui.Text5->text(), moved.filePath(QStringLiteral("Structures/green.gif")));
        QCOMPARE(shownPictureColor(again->ui.chemstrimagebox), QColor(Qt::green));
        nextRecord(*again);
        // The outside picture is stored with its full path, which still holds because that folder
        // stayed where it was.
        QCOMPARE(again->ui.Text8->text(), outsidePicture);
        QCOMPARE(shownPictureColor(again->ui.chemstrimagebox), QColor(Qt::yellow));
    }

    void imagePathToStore_data()
    {
        QTest::addColumn<QString>("chosen"); // %1: the program folder, %2: another folder
        QTest::addColumn<QString>("stored");

        QTest::newRow("in Structures") << "%1/Structures/benzene.gif" << "Structures/benzene.gif";
        QTest::newRow("at the top of the folder") << "%1/benzene.gif" << "benzene.gif";
        QTest::newRow("deeper down") << "%1/Structures/old/benzene.gif" << "Structures/old/benzene.gif";
        // The same file by a roundabout path; the dots have to be resolved before the path is
        // shortened.
        QTest::newRow("spelled with dots") << "%1/Structures/../Structures/./benzene.gif" << "Structures/benzene.gif";
        // The path runs through the other folder, but its link leads into the program folder, so
        // the picture counts as being inside.
        QTest::newRow("through a link to the folder") << "%2/link/Structures/benzene.gif" << "Structures/benzene.gif";
        QTest::newRow("outside") << "%2/benzene.gif" << "%2/benzene.gif";
        // Comparing the beginnings of the texts alone would take this folder for the program
        // folder. The path has to be kept whole.
        QTest::newRow("a folder whose name begins the same") << "%1-old/benzene.gif" << "%1-old/benzene.gif";
        // Shortened, this would be "C:benzene.gif", which reads as a path on drive C. The full
        // path is stored instead.
        QTest::newRow("a name that reads as a drive") << "%1/C:benzene.gif" << "%1/C:benzene.gif";
    }

    void imagePathToStore()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        QTemporaryDir other;
        // The only benzene.gif made on disk. Rows such as "deeper down" and "outside" name files
        // that do not exist.
        m_folder->writePicture(QStringLiteral("Structures/benzene.gif"), Qt::black);
        QVERIFY(QFile::link(m_folder->path(), QDir(other.path()).filePath(QStringLiteral("link"))));
        // Plain replacement copes with rows that hold one marker or none, such as the stored
        // "benzene.gif".
        const auto fill = [&](const QString &text) {
            return QString(text).replace(QStringLiteral("%1"), m_folder->path()).replace(QStringLiteral("%2"), other.path());
        };
        // The namespace is needed, since inside the class the plain name means this test slot.
        QCOMPARE(vialdex::imagePathToStore(fill(chosen), m_folder->path()), fill(stored));
    }

    void pictureChoiceThatShowsNoNewPicture_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("file"); // chosen, in the program folder
        QTest::newRow("cancelled") << true << "";
        QTest::newRow("not a picture") << false << "Structures/notes.gif";
        // This file is not created, so the dialog hands back a path that leads nowhere.
        QTest::newRow("missing file") << false << "Structures/gone.gif";
    }

    // A cancelled dialog changes nothing. Any file chosen is taken, even
    // one that cannot be shown: the picture box then shows none, never the
    // picture the record had before.
    void pictureChoiceThatShowsNoNewPicture()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, file);
        // A file with the right ending whose content is no GIF.
        m_folder->writeFile(QStringLiteral("Structures/notes.gif"), "Not a picture at all.\n");
        Form1 &form = openOn(numberedRecords(25));
        goToRecord(form, 7);
        trigger(form.ui.mnuEdit);
        const QString storedImage = form.ui.Text8->text();
        const QString chosen = m_folder->filePath(file);
        // An empty optional stands for a dialog that the user cancelled.
        m_platform.answerFileDialog(cancel ? std::nullopt : std::optional<QString>(chosen));

        form.ui.browsebtn->click();

        QVERIFY(m_platform.messages.empty());
        QCOMPARE(form.ui.Text8->text(), cancel ? storedImage : file);
        // After a cancel the red picture of record 7 stays. Otherwise the invalid QColor() says
        // that the box is empty, so an old picture left standing would fail.
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), cancel ? QColor(Qt::red) : QColor());
        trigger(form.ui.mnuUpdate);
        // The chosen path is stored although the file cannot be shown.
        QCOMPARE(storedAfterClosing()[6][Column::Image], cancel ? storedImage : file);
    }

    void recordThatCannotBeStoredStaysOpen_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("database"); // false: the start-up refused the file
        QTest::addColumn<bool>("typedBack"); // a value typed back as it was before the second try

        QTest::newRow("new record, the database refuses") << "mnuNew" << true << false;
        QTest::newRow("edited record, the database refuses") << "mnuEdit" << true << false;
        // The first try fails with the new CAS number. Before the second the old one is typed
        // back, and the file must then hold the old one, not what the failed try had carried.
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
        // 4096 bytes of 'x' are no SQLite database, so the window starts without one open.
        if (!database)
            m_folder->writeFile(QStringLiteral("Vialdex.mdb"), QByteArray(4096, 'x'));
        else
            m_folder->writeDatabase(before);
        // open() takes the folder as it is. openOn() would write a good database over the bad file
        // first.
        Form1 &form = open();
        m_platform.clear();
        if (database)
            goToRecord(form, 7);
        trigger(control<QAction>(form, command));
        // "7-00-5" when record 7 is edited, empty for a new record or without a database.
        const QString casBefore = form.ui.CAStxt->text();
        retype(form.ui.nametxt, QStringLiteral("SODIUM AZIDE"));
        retype(form.ui.CAStxt, QStringLiteral("26628-22-8"));
        retype(form.ui.Text1, QStringLiteral("https://www.pubchem.example/compound/33557"));
        const ShownRecord typed = shownRecord(form);
        const QString modeLabel = visibleModeLabel(form);
        // Done as late as this so that opening the window and moving to record 7 still work; the
        // store is what fails.
        if (database)
            blockWrites();

        trigger(form.ui.mnuUpdate);

        // The advice differs with the cause. When the write failed, trying again can help; with no
        // database open the values can only be copied elsewhere.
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
        // Still the label from before Update, so the window has not fallen back to Normal mode.
        QCOMPARE(visibleModeLabel(form), modeLabel);
        for (QWidget *field : form.entryFields()) {
            QVERIFY2(!isBoxLocked(field), qPrintable(field->objectName()));
            QCOMPARE(boxBackground(field), kLightYellow);
        }
        for (const QString &name : kEditingCommands)
            QVERIFY2(isAvailable(form, name), qPrintable(name));
        // The ways out stay closed, as leaving the record now would lose what was typed.
        for (const QString &name : kWaysOut)
            QVERIFY2(!isAvailable(form, name), qPrintable(name));
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        const ShownRecord kept = shownRecord(form);
        QStringList typedBoxes = typed.boxes; // the typed link is the record's, hidden, for the next try
        if (database)
            typedBoxes[columnIndex(Column::Link1)] = typed.host1;
        // What was typed is compared box by box, with the hidden link box as the one expected
        // difference.
        QCOMPARE(kept.boxes, typedBoxes);
        QCOMPARE(kept.host1, typed.host1);
        QCOMPARE(kept.position, typed.position);

        m_platform.clear();
        if (!database) {
            // The way out that the message names: an empty name gives the record up and brings
            // back Normal mode, even without a database.
            setBoxText(form.ui.nametxt, QString());
            trigger(form.ui.mnuUpdate);
            QCOMPARE(m_platform.messages.size(), std::size_t(1));
            QCOMPARE(m_platform.messages.front().text, kNoNameText);
            QCOMPARE(visibleModeLabel(form), QStringLiteral("Label10"));
            verifyShownAsStored(shownRecord(form), {});
            return;
        }
        // The next Update can create its journal again and has to succeed.
        unblockWrites();
        if (typedBack)
            retype(form.ui.CAStxt, casBefore);
        trigger(form.ui.mnuUpdate);
        QVERIFY2(m_platform.messages.empty(), qPrintable(m_platform.messages.front().text));
        QCOMPARE(visibleModeLabel(form), QStringLiteral("Label10"));
        QVERIFY(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        // A new record starts from empty values and an edited one from what record 7 held, so its
        // untouched columns are checked as well.
        ChemicalRecord stored = command == QLatin1String("mnuNew") ? ChemicalRecord{} : before[6];
        stored[Column::Name] = QStringLiteral("SODIUM AZIDE");
        stored[Column::CAS] = typedBack ? casBefore : QStringLiteral("26628-22-8");
        stored[Column::Link1] = QStringLiteral("https://www.pubchem.example/compound/33557");
        std::vector<ChemicalRecord> expected = before;
        // A new record is added at the end, while an edited one takes the place of record 7. The
        // failed first try must have left no second copy.
        if (command == QLatin1String("mnuNew"))
            expected.push_back(stored);
        else
            expected[6] = stored;
        QVERIFY(sameRecords(storedAfterClosing(), expected));
    }

    // The record is still there, so the window shows it again and does not
    // claim it was deleted.
    void failedDeleteIsReported()
    {
        const std::vector<ChemicalRecord> before = numberedRecords(25);
        Form1 &form = openOn(before);
        goToRecord(form, 7);
        const QString image = form.ui.Text8->text();
        m_platform.answerMessage(MessageResult::Yes);
        // The folder blocks the journal after record 7 is on show, so the deletion is the first
        // write to fail.
        blockWrites();

        trigger(form.ui.mnuDelete);

        // The question and the failure; "deleted forever" must not appear.
        QCOMPARE(m_platform.messages.size(), std::size_t(2));
        QCOMPARE(m_platform.messages[0].text, kConfirmDeleteText);
        verifyFailureMessage(m_platform.messages[1], QStringLiteral("The record was not deleted."));
        QCOMPARE(form.ui.nametxt->toPlainText(), numberedName(7));
        QCOMPARE(form.ui.CAStxt->text(), QStringLiteral("7-00-5"));
        QCOMPARE(form.ui.Text1->text(), QStringLiteral("pubchem.example"));
        // The full link is back in its hidden box while Text1 shows the host, as for a record that
        // was reached in the usual way.
        QCOMPARE(form.ui.Link1txt->toPlainText(), QStringLiteral("https://www.pubchem.example/compound/7"));
        QCOMPARE(form.ui.Text8->text(), image);
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("7"));
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(Qt::red));
        unblockWrites();
        // All 25 records are still there, record 7 among them.
        QVERIFY(sameRecords(storedAfterClosing(), before));
    }
};

// Makes the main function with a QApplication, which the windows need. The moc file is included
// after it because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestEditing)
#include "test_editing.moc"
