// Editing the records: the three window modes with the close button, the New
// and Edit commands, Update and Delete with their messages, the choice of the
// structure picture, and what reaches the database file, read back with
// SQLite after the window has let go of it.
#include "support/Messages.h"
#include "support/WindowTest.h"

#include "ChameleonButton.h"
#include "ScriptedPlatform.h"
#include "editing/CloseButton.h"
#include "navigation/Navigation.h"
#include "records/Form1.h"
#include "records/TextBoxes.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

#include <SQLiteCpp/SQLiteCpp.h>

using namespace vialdex;
using namespace vialdex::test;

namespace {

const QString kNoNameText = QStringLiteral("  No chemical name. Record is not saved.  ");
const QString kConfirmDeleteText = QStringLiteral(" Are you sure, you want to delete this record?");
const QString kDeletedText = QStringLiteral("Your selected record has been deleted forever");
const QColor kWhite(255, 255, 255);
const QColor kLightYellow(255, 255, 192);

QString numberedName(int n) { return QStringLiteral("CHEMICAL %1").arg(n, 2, 10, QLatin1Char('0')); }

// Records "CHEMICAL 01" ... with both links; odd ones show the red picture,
// even ones the blue.
std::vector<ChemicalRecord> numberedRecords(int count)
{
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
    setBoxText(box, QString());
    QTest::keyClicks(box, text);
}

void goToRecord(Form1 &form, int n)
{
    firstRecord(form);
    for (int i = 1; i < n; ++i)
        nextRecord(form);
}

// Enabled state of a control or menu item found by name.
bool isAvailable(const Form1 &form, const QString &name)
{
    if (const auto *item = control<QAction>(form, name))
        return item->isEnabled();
    if (const auto *menu = control<QMenu>(form, name))
        return menu->menuAction()->isEnabled();
    const auto *widget = control<QWidget>(form, name);
    return widget && widget->isEnabled();
}

QString visibleModeLabel(const Form1 &form)
{
    QStringList shown;
    for (const QLabel *label : {form.ui.Label10, form.ui.Label9, form.ui.Label17})
        if (!label->isHidden())
            shown << label->objectName();
    return shown.join(QLatin1Char('|'));
}

// The close request that the window manager sends when the user clicks the
// close button of the frame. True when the window went away.
bool closeFromFrame(QWidget &window)
{
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QCoreApplication::instance()->notify(window.windowHandle(), &close);
    QCoreApplication::processEvents();
    return !window.isVisible();
}

// A failure of the database, told with its reason.
void verifyFailureMessage(const MessageBoxRequest &message, const QString &what)
{
    QVERIFY2(message.text.startsWith(what + QStringLiteral("\n\n")), qPrintable(message.text));
    QVERIFY(message.text.size() > what.size() + 2);
    QCOMPARE(message.caption, QStringLiteral("Vialdex"));
    QCOMPARE(message.buttons, MessageButtons::Ok);
    QCOMPARE(message.icon, MessageIcon::Critical);
}

// The navigation, sort, export, maintenance, web and information commands:
// every way of leaving the record.
const QStringList kWaysOut = {
    "firstbtn", "previousbtn", "nextbtn", "lastbtn", "mnuFirst", "mnuPrevious", "mnuNext", "mnuLast",
    "mnuNew", "mnuEdit", "mnuDelete", "mnuLink1", "mnuLink2", "mnuGoogle", "mnuExport", "mnuExportSingle",
    "mnuExportDatabase", "mnuBackup", "mnuClearDB", "mnuPrint", "mnuExit", "mnuSortAZ", "mnuSortZA",
    "mnuOptions", "mnuHomePage", "mnuVersion", "mnuCheckUpdate", "mnuFeatures", "mnuAbout"};
const QStringList kEditingCommands = {"browsebtn", "mnuUpdate", "mnuFillFromSmiles", "Text1", "Text2"};

} // namespace

class TestEditing : public WindowTest {
    Q_OBJECT

    QString journalPath() const { return m_folder->databasePath() + QStringLiteral("-journal"); }

    // SQLite cannot create its rollback journal where a folder of that name
    // stands, so the next write fails and leaves the file as it was. Works
    // whoever runs the tests, unlike file permissions.
    void blockWrites() const { QVERIFY(QDir().mkdir(journalPath())); }
    void unblockWrites() const { QVERIFY(QDir().rmdir(journalPath())); }

private slots:
    void init()
    {
        newFolder();
        m_folder->writePicture(QStringLiteral("Structures/red.gif"), Qt::red);
        m_folder->writePicture(QStringLiteral("Structures/blue.gif"), Qt::blue);
        m_folder->writePicture(QStringLiteral("Structures/green.gif"), Qt::green);
    }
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
        QTest::addColumn<QStringList>("untouched"); // as before the last command
        QTest::addColumn<QStringList>("linkTexts"); // of Text1 and Text2
        QTest::addColumn<QString>("caption");

        const QStringList fullLinks = {"https://www.pubchem.example/compound/1", "http://webbook.nist.example/cgi?ID=1"};
        const QStringList hosts = {"pubchem.example", "webbook.nist.example"};
        const QStringList noLinks = {"", ""};
        QTest::newRow("Edit Data") << QStringList{"mnuEdit"} << false << "Label9" << true << true << kEditingCommands
                                   << kWaysOut + QStringList{"searchbtn", "mnuSelectBackup"} << QStringList{}
                                   << fullLinks << kNotDefinedCaption;
        QTest::newRow("New Data") << QStringList{"mnuNew"} << false << "Label17" << true << false
                                  << kEditingCommands << kWaysOut << QStringList{"searchbtn", "mnuSelectBackup"}
                                  << noLinks << "Vialdex";
        QTest::newRow("New Data, backup folder set")
            << QStringList{"mnuNew"} << true << "Label17" << true << false << kEditingCommands << kWaysOut
            << QStringList{"searchbtn", "mnuSelectBackup"} << noLinks << "Vialdex";
        QTest::newRow("Normal after Edit")
            << QStringList{"mnuEdit", "mnuUpdate"} << false << "Label10" << false << false
            << kWaysOut + QStringList{"searchbtn", "mnuSelectBackup"} << kEditingCommands << QStringList{}
            << hosts << kNotDefinedCaption;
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

        if (backupFolder)
            m_folder->writeFile(QStringLiteral("sc-folder.txt"), m_folder->path().toUtf8() + "/backup\r\n");
        Form1 &form = openOn(numberedRecords(3));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const QPoint place = form.pos();

        for (const QString &name : commands) {
            QHash<QString, bool> before;
            for (const QString &row : untouched)
                before[row] = isAvailable(form, row);
            form.ui.searchtxt->setText(QStringLiteral("typed search"));
            // A new record needs a name to be stored.
            if (name == QLatin1String("mnuUpdate") && form.ui.nametxt->toPlainText().isEmpty())
                QTest::keyClicks(form.ui.nametxt, QStringLiteral("NEW CHEMICAL"));
            trigger(control<QAction>(form, name));
            QCoreApplication::processEvents();
            for (const QString &row : untouched)
                QVERIFY2(isAvailable(form, row) == before[row], qPrintable(row));
        }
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
        QCOMPARE((QStringList{form.ui.Text1->text(), form.ui.Text2->text()}), linkTexts);
        QCOMPARE(form.windowTitle(), caption);

        // Every entry field takes typing while editing, none in Normal mode.
        for (QWidget *field : form.entryFields()) {
            const qsizetype held = boxText(field).size();
            QTest::keyClicks(field, QStringLiteral("7"));
            QVERIFY2(boxText(field).size() == held + (editing ? 1 : 0), qPrintable(field->objectName()));
        }

        // The close button: gone while editing, with the frame's close
        // request refused; the window stayed where it was.
        QVERIFY(form.isVisible());
        QCOMPARE(form.pos(), place);
        QCOMPARE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint), !editing);
        QCOMPARE(form.windowHandle()->flags().testFlag(Qt::WindowCloseButtonHint), !editing);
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

        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        QCOMPARE(visibleModeLabel(form), QStringLiteral("Label9"));
        QVERIFY(!isBoxLocked(form.ui.nametxt));
        QVERIFY(form.ui.mnuUpdate->isEnabled());
    }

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
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
    }

    void newRecordIsNumberedOnePastTheLast_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("number");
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
        goToRecord(form, 7);
        trigger(form.ui.mnuNew);
        QTest::keyClicks(form.ui.nametxt, QStringLiteral("SODIUM AZIDE"));
        QTest::keyClicks(form.ui.mfortxt, QStringLiteral("NaN3"));
        QTest::keyClicks(form.ui.notetxt, QStringLiteral("Very toxic."));
        QTest::keyClicks(form.ui.Text1, QStringLiteral("https://www.pubchem.example/compound/33557"));
        const QString picture = m_folder->filePath(QStringLiteral("Structures/green.gif"));
        m_platform.answerFileDialog(picture);
        form.ui.browsebtn->click();

        trigger(form.ui.mnuUpdate);

        QVERIFY(m_platform.messages.empty());
        QCOMPARE(form.Data1().recordset().RecordCount(), 26);
        QCOMPARE(form.ui.nametxt->toPlainText(), numberedName(7));
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("7"));
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(Qt::red));
        QCOMPARE(form.ui.Text1->text(), QStringLiteral("pubchem.example"));
        QCOMPARE(form.ui.Text2->text(), QStringLiteral("webbook.nist.example"));

        Form1 &again = open();
        lastRecord(again);
        QCOMPARE(again.ui.record2label->text(), QStringLiteral("26"));
        QCOMPARE(again.ui.nametxt->toPlainText(), QStringLiteral("SODIUM AZIDE"));
        QCOMPARE(again.ui.mfortxt->text(), QStringLiteral("NaN3"));
        QCOMPARE(again.ui.notetxt->toPlainText(), QStringLiteral("Very toxic."));
        QCOMPARE(again.ui.Text8->text(), picture);
        QCOMPARE(again.ui.Link1txt->toPlainText(), QStringLiteral("https://www.pubchem.example/compound/33557"));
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
        QTest::newRow("no link 1") << "";
    }

    void editOpensTheRecordWithItsFullLinks()
    {
        QFETCH(QString, link1);
        std::vector<ChemicalRecord> records = numberedRecords(25);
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

    // Edit finds no record, so the Update has nothing to store: no message,
    // Normal mode, still no record.
    void editOnEmptyTableStoresNothing()
    {
        Form1 &form = openOn({});
        trigger(form.ui.mnuEdit);
        QCOMPARE(visibleModeLabel(form), QStringLiteral("Label9"));
        QTest::keyClicks(form.ui.nametxt, QStringLiteral("ACETONE"));
        trigger(form.ui.mnuUpdate);

        QVERIFY(m_platform.messages.empty());
        QCOMPARE(visibleModeLabel(form), QStringLiteral("Label10"));
        QVERIFY(form.ui.mnuEdit->isEnabled());
        QVERIFY(storedAfterClosing().empty());
    }

    void deleteRecord_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("deleted");  // position of the deleted record
        QTest::addColumn<QString>("shown"); // name shown afterwards, empty for none
        QTest::addColumn<QString>("position");
        QTest::addColumn<QColor>("picture");

        QTest::newRow("in the middle") << 25 << 7 << numberedName(8) << "7" << QColor(Qt::blue);
        QTest::newRow("the last") << 25 << 25 << numberedName(24) << "24" << QColor(Qt::blue);
        QTest::newRow("the only one") << 1 << 1 << "" << "0" << QColor();
    }

    void deleteRecord()
    {
        QFETCH(int, count);
        QFETCH(int, deleted);
        QFETCH(QString, shown);
        QFETCH(QString, position);
        QFETCH(QColor, picture);
        Form1 &form = openOn(numberedRecords(count));
        goToRecord(form, deleted);
        m_platform.answerMessage(MessageResult::Yes);

        trigger(form.ui.mnuDelete);

        QCOMPARE(m_platform.messages.size(), std::size_t(2));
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
            trigger(form.ui.mnuDelete);
            QCOMPARE(m_platform.messages.size(), std::size_t(1));
            verifyMessage(m_platform.messages[0],
                          QStringLiteral("              Database is empty !!!                             "),
                          QStringLiteral("Database Empty Message"), MessageButtons::Ok, MessageIcon::Information);
        } else {
            QCOMPARE(form.ui.Text1->text(), QStringLiteral("pubchem.example"));
        }

        QStringList expected = namesOf(numberedRecords(count));
        expected.removeAt(deleted - 1);
        QCOMPARE(namesOf(storedAfterClosing()), expected);
    }

    void declinedDeleteChangesNothing_data()
    {
        QTest::addColumn<bool>("answerNo"); // false: the default button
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
        QCOMPARE(form.ui.Text8->text(), picture);
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(Qt::green));

        trigger(form.ui.mnuUpdate);
        QVERIFY(m_platform.messages.empty());
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(Qt::green));
        QCOMPARE(storedAfterClosing()[6][Column::Image], picture);
    }

    void pictureChoiceThatShowsNoNewPicture_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("file"); // chosen, in the program folder
        QTest::newRow("cancelled") << true << "";
        QTest::newRow("not a picture") << false << "Structures/notes.gif";
        QTest::newRow("missing file") << false << "Structures/gone.gif";
    }

    // A cancelled dialog changes nothing. Any file chosen is taken, even
    // one that cannot be shown: the picture box keeps what it showed.
    void pictureChoiceThatShowsNoNewPicture()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, file);
        m_folder->writeFile(QStringLiteral("Structures/notes.gif"), "Not a picture at all.\n");
        Form1 &form = openOn(numberedRecords(25));
        goToRecord(form, 7);
        trigger(form.ui.mnuEdit);
        const QString storedImage = form.ui.Text8->text();
        const QString chosen = m_folder->filePath(file);
        m_platform.answerFileDialog(cancel ? std::nullopt : std::optional<QString>(chosen));

        form.ui.browsebtn->click();

        QVERIFY(m_platform.messages.empty());
        QCOMPARE(form.ui.Text8->text(), cancel ? storedImage : chosen);
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(Qt::red));
        trigger(form.ui.mnuUpdate);
        QCOMPARE(storedAfterClosing()[6][Column::Image], cancel ? storedImage : chosen);
    }

    void failedStoreIsReported_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("new record") << "mnuNew";
        QTest::newRow("edited record") << "mnuEdit";
    }

    // A store that the database refuses is said plainly; the file keeps
    // everything it held and the window is back in Normal mode.
    void failedStoreIsReported()
    {
        QFETCH(QString, command);
        const std::vector<ChemicalRecord> before = numberedRecords(25);
        Form1 &form = openOn(before);
        goToRecord(form, 7);
        trigger(control<QAction>(form, command));
        retype(form.ui.nametxt, QStringLiteral("NOT STORED"));
        blockWrites();

        trigger(form.ui.mnuUpdate);

        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyFailureMessage(m_platform.messages.front(), QStringLiteral("The record was not saved."));
        QCOMPARE(visibleModeLabel(form), QStringLiteral("Label10"));
        QVERIFY(!form.ui.mnuUpdate->isEnabled());
        QVERIFY(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        unblockWrites();
        QVERIFY(sameRecords(storedAfterClosing(), before));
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
        blockWrites();

        trigger(form.ui.mnuDelete);

        QCOMPARE(m_platform.messages.size(), std::size_t(2));
        QCOMPARE(m_platform.messages[0].text, kConfirmDeleteText);
        verifyFailureMessage(m_platform.messages[1], QStringLiteral("The record was not deleted."));
        QCOMPARE(form.ui.nametxt->toPlainText(), numberedName(7));
        QCOMPARE(form.ui.CAStxt->text(), QStringLiteral("7-00-5"));
        QCOMPARE(form.ui.Text1->text(), QStringLiteral("pubchem.example"));
        QCOMPARE(form.ui.Link1txt->toPlainText(), QStringLiteral("https://www.pubchem.example/compound/7"));
        QCOMPARE(form.ui.Text8->text(), image);
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("7"));
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(Qt::red));
        unblockWrites();
        QVERIFY(sameRecords(storedAfterClosing(), before));
    }
};

QTEST_MAIN(TestEditing)
#include "test_editing.moc"
