// The About and Features windows as laid out, what opening and closing them
// does to the main window, the version history in the text editor, and Exit,
// which must leave no window that keeps the program running.
#include "app/maintenance/Form3.h"
#include "app/navigation/Navigation.h"
#include "app/records/Form1.h"
#include "app/web/Form2.h"
#include "app/web/frmAbout.h"
#include "platform/ChameleonButton.h"
#include "platform/TextBoxes.h"
#include "platform/Twips.h"
#include "tests/support/Messages.h"
#include "tests/support/WindowTest.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::test;

namespace {

// Opens the real main window on three records and drives About, Features, the version history and
// Exit through its menu actions, then checks the windows and what the scripted platform recorded.
// Most tests start from openOnSecondRecord(), whose unusual state (second record, search by
// another field than the name) shows what a window changed when it closes. Windows are found by
// object name below the main window and are deleted late, so the pending deletions must be run
// before a test can say that one is gone. init() sets the server address in the environment before
// any window is built.
const QString kMakerServer = QStringLiteral("127.0.0.1:8123");
// Must stay in step with kMakerServer: the program builds this address from the server that init()
// puts into the environment.
const QString kHomePage = QStringLiteral("http://127.0.0.1:8123/my_softwares.htm");

// The colours are written blue first, so the lowest byte is red: 0x000000C0 has red 192 and
// nothing else, and 0x00FF0000 is pure blue. colorFromBgr() turns them into a QColor.
constexpr quint32 kBlack = 0x00000000;
constexpr quint32 kBlue = 0x00FF0000;
constexpr quint32 kGreen = 0x00008000;
constexpr quint32 kDarkRed = 0x000000C0;

// The tests rely on the order: one step forward from the first record lands on ETHANOL, shown as
// number 2.
std::vector<ChemicalRecord> threeRecords()
{
    return {record(QStringLiteral("ACETONE")), record(QStringLiteral("ETHANOL")), record(QStringLiteral("WATER"))};
}

// Null when there is no such window. A closed one is still found until its deferred deletion has
// run, so tests call runDeferredDeletes() before they expect null here.
frmAbout *aboutWindow(const Form1 &form) { return form.findChild<frmAbout *>(QStringLiteral("frmAbout")); }
Form2 *featuresWindow(const Form1 &form) { return form.findChild<Form2 *>(QStringLiteral("Form2")); }

// A window that was closed is gone once the deferred deletions have run.
void runDeferredDeletes()
{
    // Needed because a test function does not return to an event loop between its steps, and
    // deleteLater() would otherwise stay pending. The null receiver means the deletions of all
    // objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Centred on the screen, frame included: left = (screen width - window
// width) / 2, top likewise, in whole pixels.
void verifyCentred(const QWidget *window)
{
    // The expected position adds no offset for the screen's own origin, so it holds for a screen
    // whose geometry starts at 0, 0.
    const QRect screen = window->screen()->geometry();
    const QRect frame = window->frameGeometry();
    // If the frame had no size, a window centred without its frame would pass as well, and the
    // next comparison would not tell the two apart.
    QVERIFY(frame != window->geometry()); // the frame counts
    // Odd remainders are cut off: on a screen 801 pixels wide, a frame of 354 leaves 447 and must
    // start at 223.
    QCOMPARE(frame.topLeft(), QPoint((screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2));
}

// A label exactly as written: text, Arial size and style, colour.
void verifyLabel(const QWidget &window, const QString &name, const QString &text, double points, bool bold,
                 bool italic, quint32 color)
{
    const auto *label = control<QLabel>(window, name);
    // Stops here with the name of the label, before the pointer is used.
    QVERIFY2(label, qPrintable(name));
    QCOMPARE(label->text(), text);
    // As plain text the label shows its characters as they are; with Qt's automatic format, a text
    // that looks like markup would be laid out as such.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->font().family(), QStringLiteral("Arial"));
    // Compared as a floating-point size, since 9.75, 14.25 and 20.25 would lose their fractions in
    // the whole-number pointSize().
    QCOMPARE(label->font().pointSizeF(), points);
    QCOMPARE(label->font().bold(), bold);
    QCOMPARE(label->font().italic(), italic);
    QCOMPARE(label->palette().color(QPalette::WindowText), colorFromBgr(color));
}

// Font, size and bold are the same for every button checked here; only the caption and the
// underline vary.
void verifyButton(const ChameleonButton *button, const QString &caption, bool underline)
{
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->font().family(), QStringLiteral("Arial"));
    QCOMPARE(button->font().pointSizeF(), 12.0);
    QVERIFY(button->font().bold());
    QCOMPARE(button->font().underline(), underline);
}

// Esc, which closes an ordinary dialog.
void pressEscape(QWidget *window)
{
    // The events are processed afterwards, so that a close the key might cause has taken effect
    // before the caller looks at the window.
    QTest::keyClick(window, Qt::Key_Escape);
    QCoreApplication::processEvents();
}

// Neither the frame's close box (disabled) nor Esc closes the window.
void verifyClosesOnlyByItsButton(QWidget *window)
{
    // Looks at the missing close button first, then tries to close through the frame and with Esc.
    // The window must still be open at the end, so callers put this last and leave the closing to
    // cleanup().
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!closeFromFrame(*window));
    pressEscape(window);
    QVERIFY(window->isVisible());
}

} // namespace

// Adds the helpers for this pair of windows to WindowTest, which supplies the folder, the scripted
// platform and the main window. The helpers stand above "private slots" because Qt Test would run
// them as tests if they were slots.
class TestInformationWindows : public WindowTest {
    Q_OBJECT

    // The main window on three records, shown and active, on the second
    // record with another search field than the name chosen.
    Form1 &openOnSecondRecord()
    {
        Form1 &form = openOn(threeRecords());
        form.show();
        form.activateWindow();
        // A window that does not become active only gives a warning here; a test that depends on
        // activation then fails at its own comparison.
        if (!QTest::qWaitForWindowActive(&form))
            qWarning("the main window did not become active");
        nextRecord(form);
        // Has to follow the activation, which selects the name field again and would undo this
        // choice. With another field chosen, a later activation can be seen.
        form.ui.CASoptbtn->setChecked(true);
        // Drops what opening the window recorded, so the tests can compare the messages and
        // addresses with exact lists.
        m_platform.clear();
        return form;
    }

    // Gives null both when the menu action made no window and when the window was not shown in
    // time, so callers check the pointer before anything else.
    frmAbout *openAbout(Form1 &form)
    {
        trigger(form.ui.mnuAbout);
        frmAbout *about = aboutWindow(form);
        return about && QTest::qWaitForWindowExposed(about) ? about : nullptr;
    }

    // Opening Features hides the main window, so form is not visible after this returns, unlike
    // after openAbout().
    Form2 *openFeatures(Form1 &form)
    {
        trigger(form.ui.mnuFeatures);
        Form2 *features = featuresWindow(form);
        return features && QTest::qWaitForWindowExposed(features) ? features : nullptr;
    }

private slots:
    void init()
    {
        // Set anew before each test, and for each row of a table, because withoutMakerServer()
        // overwrites it. It must be in place before the main window is opened.
        qputenv("VIALDEX_MAKER_SERVER", kMakerServer.toUtf8());
        newFolder();
    }
    // Closes the main window also after a test that stopped at a failed check, so the next one
    // starts without it.
    void cleanup() { closeWindow(); }

    // One row for each label, so a wrong text, font or colour is reported under the name of its
    // label and does not hide the others.
    void aboutLabels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<quint32>("color");
        QTest::newRow("lblTitle") << "lblTitle" << "Vialdex" << 20.25 << true << false << kBlack;
        QTest::newRow("lblVersion") << "lblVersion" << "Freeware Version : 2.2.5" << 9.75 << true << false << kBlack;
        QTest::newRow("Label5") << "Label5" << "Build date: June 29, 2014" << 9.0 << false << true << kDarkRed;
        QTest::newRow("lblDescription") << "lblDescription" << "A chemical database application" << 14.25 << false
                                        << true << kBlack;
        // Built from kHomePage, so the row also proves that the address set in the environment
        // reaches the label.
        QTest::newRow("Label1") << "Label1" << "Home page: " + kHomePage << 9.0 << false << false << kBlack;
        QTest::newRow("Label2") << "Label2" << "Contact: questions and bug reports through the home page" << 9.0
                                << false << false << kBlack;
        QTest::newRow("Label3") << "Label3" << "Developed by the Vialdex project" << 9.0 << true << false << kBlack;
        QTest::newRow("Label4") << "Label4" << "Written in C++ with Qt 6 and SQLite" << 9.0 << false << false << kBlack;
        // Texts are compared character by character, which includes the two spaces at the end of
        // this one.
        QTest::newRow("lblDisclaimer") << "lblDisclaimer"
                                       << "Disclaimer: This software may contains bugs, so use it at your own risk.  "
                                       << 9.75 << false << true << kBlack;
    }
    void aboutLabels()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(quint32, color);
        // The windows are opened afresh for every row, since init() and cleanup() run around each
        // of them.
        Form1 &form = openOnSecondRecord();
        frmAbout *about = openAbout(form);
        QVERIFY(about);
        verifyLabel(*about, name, text, points, bold, italic, color);
    }

    // The window itself: caption, frame, size, modal, centred, the icon, the
    // two lines, OK, and no working close box.
    void aboutWindowLayout()
    {
        Form1 &form = openOnSecondRecord();
        frmAbout *about = openAbout(form);
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QStringLiteral("About Vialdex"));
        QCOMPARE(about->windowType(), Qt::Dialog); // not in the taskbar
        QVERIFY(!(about->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // Sizes are given in twips, 1440 to the inch. At 96 dpi that is 15 to a pixel, so 5310 x
        // 4455 makes 354 x 297.
        QCOMPARE(about->size(), QSize(twipsToPixels(5310), twipsToPixels(4455)));
        // Equal limits keep the user from resizing the window.
        QCOMPARE(about->minimumSize(), about->maximumSize());
        QCOMPARE(about->windowModality(), Qt::ApplicationModal);
        verifyCentred(about);
        const auto *icon = control<QLabel>(*about, QStringLiteral("picIcon"));
        QVERIFY(icon && !icon->pixmap().isNull());
        // The two separators are plain QFrame objects drawn as horizontal lines, so the frame
        // shape is what identifies them.
        for (const char *name : {"Line1", "Line2"})
            QCOMPARE(control<QFrame>(*about, QString::fromLatin1(name))->frameShape(), QFrame::HLine);
        verifyButton(about->okbtn, QStringLiteral("OK"), false);

        // Left to the end because it sends close requests and Esc to the window, which the checks
        // above need open.
        verifyClosesOnlyByItsButton(about);
    }

    // A build without a maker's server shows no address: About leaves it
    // out, Download Page Link has no tooltip and says that there is no home
    // page instead of opening one.
    void withoutMakerServer()
    {
        // Replaces the value from init() with an empty one. It is done before the main window
        // opens, so both About and Features are built without an address.
        qputenv("VIALDEX_MAKER_SERVER", "");
        Form1 &form = openOnSecondRecord();
        frmAbout *about = openAbout(form);
        QVERIFY(about);
        const auto *homePage = control<QLabel>(*about, QStringLiteral("Label1"));
        // The label itself is still there and only its text is empty: control() must find it, or
        // this line has nothing to read.
        QCOMPARE(homePage->text(), QString());
        // Looks through all labels, not just the home page one, so an address written anywhere in
        // the window is noticed.
        for (const QLabel *label : about->findChildren<QLabel *>())
            QVERIFY2(!label->text().contains(QLatin1String("http")), qPrintable(label->text()));
        // About blocks input to the rest of the application while it is open, so it is closed
        // before Features is used.
        click(about->okbtn);
        runDeferredDeletes();

        Form2 *features = openFeatures(form);
        QVERIFY(features);
        // With a server set, the tooltip is the home page address, as featuresWindowLayout()
        // checks; without one there is nothing to show.
        QCOMPARE(features->chameleonButton1->toolTip(), QString());
        click(features->chameleonButton1);
        // The click must lead to the message alone. No address is handed to the desktop, not even
        // an incomplete one.
        QVERIFY(m_platform.openedAddresses.empty());
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyMessage(m_platform.messages[0], QStringLiteral("This build of Vialdex has no home page set."),
                      QStringLiteral("Vialdex"), MessageButtons::Ok, MessageIcon::Information);
        QVERIFY(features->isVisible());
    }

    // OK closes the window; the main window is active again with the same
    // record, and its activation chose the name as the search field again.
    void aboutKeepsTheRecord()
    {
        Form1 &form = openOnSecondRecord();
        // The starting point for the same comparison after closing; without it, a main window that
        // never left the first record would be reported as a fault of About.
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("2"));
        frmAbout *about = openAbout(form);
        QVERIFY(about);
        // About leaves the main window visible behind it, whereas Features hides it.
        QVERIFY(form.isVisible());
        click(about->okbtn);
        runDeferredDeletes();
        // Searches again and does not touch the pointer from openAbout(), which is dangling once
        // the deletion has run.
        QVERIFY(!aboutWindow(form));
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("2"));
        QCOMPARE(boxText(form.ui.nametxt), QStringLiteral("ETHANOL"));
        // openOnSecondRecord() had chosen the CAS field, so the name can be selected only because
        // the main window became active again.
        QVERIFY(form.ui.nameoptbtn->isChecked());
        QVERIFY(m_platform.messages.empty());
    }

    // The rows follow the labels from top to bottom, in the same order as the list in
    // featuresWindowLayout(). A label added to the window needs a row here and an entry there,
    // where the count is compared too.
    void featuresLabels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("color");
        QTest::newRow("Label1")
            << "Label1"
            << "Thank you for choosing Vialdex v 2.2.5 freeware application. Some salient features are as follows:"
            << kBlack;
        // Adjacent string literals join into one text with no space between them, so the space at
        // a break has to stand inside one of the quotes.
        QTest::newRow("Label16") << "Label16"
                                 << "Next, Previous, First, Last, Edit, Backup, Export database, Clear entire "
                                    "database, Sort Ascending and Descending Order features."
                                 << kBlue;
        QTest::newRow("Label17")
            << "Label17"
            << "Record details like Chemical Name, IUPAC Name, CAS Registry Number,EC Number, Molecular Formula, "
               "Molecular Weight, Equivalent Weight,Solubility,Melting Point, Boiling Point, Purity (Commercial), STP, "
               "Physical Appearance, Specific Gravity, pH Value, Special Note, Chemical Structure Image, associated "
               "web links and Google Search."
            << kBlue;
        QTest::newRow("Label18") << "Label18"
                                 << "Vialdex can show maximum ONE Million (1000000) records even if you bypass this "
                                    "software and edit database file manually."
                                 << kBlack;
        QTest::newRow("Label19") << "Label19"
                                 << "You can edit each field of a database record including chemical structure image "
                                    "field and associated web links. Under \"Edit\" or \"New Data\" mode, paste the "
                                    "copied URLs to Link1 and Link2 textboxes and press \"Update\" Sub Menu Item."
                                 << kBlack;
        QTest::newRow("Label20")
            << "Label20"
            << "Vialdex can Search record as Chemical Name, IUPAC Name, CAS Registry Number, EC Number, Molecular "
               "Formula, Molecular Weight, Equivalent Weight, Specific Gravity fields."
            << kBlack;
        QTest::newRow("Label2") << "Label2"
                                << "Vialdex has 80+ records of chemicals alongwith their chemical structure image "
                                   "files and associated web links. You can add new records manually. You can search "
                                   "displayed chemical on Google, using default web browser."
                                << kBlack;
        QTest::newRow("Label3") << "Label3"
                                << "Click on \"File > Database > Backup\" for instant backup of current database. To "
                                   "use any Database file, Click on \"File > Database > Select Database\"."
                                << kBlack;
        QTest::newRow("Label21")
            << "Label21"
            << "Click on \"Clear DB\" button to delete entire database forever. The deleted database can't be "
               "recovered again. So be careful to use this feature. This is useful if you want to start with a new "
               "database without one by one deletion of every record manually."
            << kBlack;
        QTest::newRow("Label4") << "Label4" << "FEATURES" << kBlue;
        // The dashes and spaces that push the value to the right are part of the text. A row
        // therefore fails if a single dash is added or left out.
        QTest::newRow("Label5")
            << "Label5"
            << "Maximum number of Records--------------------------------------  ONE Million (1000000) Records"
            << kBlack;
        QTest::newRow("Label6") << "Label6"
                                << "Edit Record------------------------------------------------------------------   YES"
                                << kBlack;
        QTest::newRow("Label7") << "Label7"
                                << "Delete Record--------------------------------------------------------------  YES"
                                << kBlack;
        QTest::newRow("Label8") << "Label8"
                                << "New Record-----------------------------------------------------------------   YES"
                                << kBlack;
        QTest::newRow("Label9") << "Label9"
                                << "Print Record Data--------------------------------------------------------   YES"
                                << kBlack;
        QTest::newRow("Label10") << "Label10"
                                 << "Save Record as (.txt), (.doc) and (.xls) files-------------------- YES" << kBlack;
        QTest::newRow("Label24") << "Label24"
                                 << "Export Entire Database as (.xls) file-----------------------------   YES"
                                 << kBlack;
        // The trailing spaces belong to the text as well and must be kept when the row is edited.
        QTest::newRow("Label11")
            << "Label11"
            << "Search Record by--------------------------------------------------------   8 fields              "
            << kBlack;
        QTest::newRow("Label12") << "Label12"
                                 << "Backup database---------------------------------------------------------   YES"
                                 << kBlack;
        QTest::newRow("Label22") << "Label22"
                                 << "Clear Entire Database--------------------------------------------------   YES"
                                 << kBlack;
        QTest::newRow("Label23") << "Label23" << "Sort Records by Ascending and Descending Order-------- YES" << kBlack;
        QTest::newRow("Label25")
            << "Label25"
            << "Associate Web Links to Every Record---------------------------- YES (Maximum 2 Web Links)" << kBlack;
        QTest::newRow("Label27")
            << "Label27"
            << "Google Search for current record---------------------------------- YES (using default web browser)"
            << kBlack;
        QTest::newRow("Label28") << "Label28"
                                 << "User-Defined Database Backup folder---------------------------- YES" << kBlack;
        QTest::newRow("Label26") << "Label26"
                                 << "Select Database file------------------------------------------------------- YES"
                                 << kBlack;
        QTest::newRow("Label13")
            << "Label13"
            << "Build Date--------------------------------------------------------------------   June 29, 2014"
            << kBlack;
        QTest::newRow("Label15")
            << "Label15"
            << "Supported Operating Systems----------------------------------------Windows XP, Windows 7 (32 bit)"
            << kBlack;
        // The one green label, and the last in the window.
        QTest::newRow("Label14")
            << "Label14"
            << "Price----------------------------------------------------------------------------   FREE" << kGreen;
    }
    void featuresLabels()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(quint32, color);
        Form1 &form = openOnSecondRecord();
        Form2 *features = openFeatures(form);
        QVERIFY(features);
        // All labels here share one style, 9.75 points, bold and upright, so only the colour is a
        // column of the table.
        verifyLabel(*features, name, text, 9.75, true, false, color);
    }

    // The window itself: caption, frame, size, centred, the labels top to
    // bottom, the heading indented, the two buttons, no working close box.
    void featuresWindowLayout()
    {
        Form1 &form = openOnSecondRecord();
        Form2 *features = openFeatures(form);
        QVERIFY(features);
        QCOMPARE(features->windowTitle(), QStringLiteral("Vialdex Features Details"));
        // An ordinary window, not a dialog like About: it can be minimized, does not block other
        // windows and can be resized, but has no maximize button.
        QCOMPARE(features->windowType(), Qt::Window);
        QVERIFY(features->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!features->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!features->isModal());
        // At 15 twips to a pixel (96 dpi) this is 833 x 625.
        QCOMPARE(features->size(), QSize(twipsToPixels(12495), twipsToPixels(9375)));
        QVERIFY(features->minimumSize() != features->maximumSize()); // resizable
        verifyCentred(features);

        // The order on screen, which is not the order of the numbers in the names.
        const QStringList order = {
            "Label1", "Label16", "Label17", "Label18", "Label19", "Label20", "Label2", "Label3", "Label21", "Label4",
            "Label5", "Label6", "Label7", "Label8", "Label9", "Label10", "Label24", "Label11", "Label12", "Label22",
            "Label23", "Label25", "Label27", "Label28", "Label26", "Label13", "Label15", "Label14"};
        // Catches a label that is in the window but not in the list, which the loop below would
        // never look at.
        QCOMPARE(features->findChildren<QLabel *>().size(), order.size());
        int bottom = 0;
        for (const QString &name : order) {
            const QLabel *label = control<QLabel>(*features, name);
            // QRect::bottom() is the last row inside the label: one at top 0 with height 20 has
            // bottom 19, so a next label at 20 passes.
            QVERIFY2(label->geometry().top() >= bottom, qPrintable(name));
            // The labels must also end above the button, so that no long text runs into it.
            QVERIFY2(label->geometry().bottom() < features->chameleonButton1->geometry().top(), qPrintable(name));
            bottom = label->geometry().bottom();
            // Every text whole in its label.
            QVERIFY2(label->height() >= label->heightForWidth(label->width()) || !label->wordWrap(), qPrintable(name));
            // The counterpart for labels without word wrap: these cannot grow downwards, so the
            // whole line has to fit into the width.
            QVERIFY2(label->wordWrap() || label->width() >= label->sizeHint().width(), qPrintable(name));
        }
        // -1 is QLabel's own default and means that no indent was set. Only the heading has one:
        // 3600 twips, or 240 pixels at 96 dpi.
        for (const QLabel *label : features->findChildren<QLabel *>())
            QCOMPARE(label->indent(), label->objectName() == QLatin1String("Label4") ? twipsToPixels(3600) : -1);

        ChameleonButton *download = features->chameleonButton1;
        verifyButton(download, QStringLiteral("Download Page Link"), true);
        // Blue first again: red is 0xC0, green 0x40 and blue 0, a dark orange.
        QCOMPARE(download->faceColor(), colorFromBgr(0x000040C0));
        QCOMPARE(download->textColor(), QColor(Qt::white));
        QCOMPARE(download->hoverTextColor(), QColor(Qt::yellow));
        QCOMPARE(download->toolTip(), kHomePage);
        verifyButton(features->closebtn, QStringLiteral("Close"), false);
        // Compares left edges with the middle of the window: the link button starts in the left
        // half and Close in the right.
        QVERIFY(download->geometry().left() < features->width() / 2);
        QVERIFY(features->closebtn->geometry().left() > features->width() / 2);

        verifyClosesOnlyByItsButton(features);
    }

    // The main window is hidden while Features is open; Download Page Link
    // opens the home page and leaves the window open; Close brings the main
    // window back with the same record, after its activation.
    void featuresHidesTheMainWindow()
    {
        Form1 &form = openOnSecondRecord();
        Form2 *features = openFeatures(form);
        QVERIFY(features);
        QVERIFY(!form.isVisible());
        click(features->chameleonButton1);
        // Compares the whole list, so the click must open this address exactly once and no other.
        QCOMPARE(m_platform.openedAddresses, std::vector<QUrl>{QUrl(kHomePage)});
        QVERIFY(features->isVisible());
        QVERIFY(!form.isVisible());

        // Close has to bring the main window back; as it is hidden at this point, the user would
        // otherwise be left with no window.
        click(features->closebtn);
        runDeferredDeletes();
        // Looks the window up again after the deletion, as the earlier pointer is no longer valid.
        QVERIFY(!featuresWindow(form));
        QVERIFY(form.isVisible());
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("2"));
        QCOMPARE(boxText(form.ui.nametxt), QStringLiteral("ETHANOL"));
        QVERIFY(form.ui.nameoptbtn->isChecked());
        QVERIFY(m_platform.messages.empty());
    }

    // The history file of the program folder in the desktop's text editor.
    void versionHistory()
    {
        // Written before the menu action, since the program looks for the file at that moment and
        // reports it when it is missing.
        const QString path = m_folder->writeFile(QStringLiteral("VialdexVersionHistory.txt"), "2.2.5\r\n");
        Form1 &form = openOn(threeRecords());
        trigger(form.ui.mnuVersion);
        // The path is expected as a file URL, the form in which the platform takes local files as
        // well as web pages.
        QCOMPARE(m_platform.openedAddresses, std::vector<QUrl>{QUrl::fromLocalFile(path)});
        QVERIFY(m_platform.messages.empty());
    }

    // The %1 in each reason is replaced by the full path of the file, which is known only once the
    // test has its folder.
    void versionHistoryNotOpened_data()
    {
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing file") << false << "The file %1 was not found.";
        QTest::newRow("no text editor") << true << "No text editor could be started for %1.";
    }
    void versionHistoryNotOpened()
    {
        QFETCH(bool, fileThere);
        QFETCH(QString, reason);
        // Only builds the path. The file is created just in the row that needs it, yet both
        // messages name the path.
        const QString path = m_folder->filePath(QStringLiteral("VialdexVersionHistory.txt"));
        if (fileThere)
            m_folder->writeFile(QStringLiteral("VialdexVersionHistory.txt"), "2.2.5\r\n");
        Form1 &form = openOn(threeRecords());
        // Makes the platform refuse to open anything. In the row without the file this has no
        // effect, as the program does not get that far.
        m_platform.addressesOpen = false;
        trigger(form.ui.mnuVersion);
        // A refused attempt is recorded too, hence 1 with the file there. With no file the count
        // is 0: its existence is checked before an editor is asked for.
        QCOMPARE(m_platform.openedAddresses.size(), std::size_t(fileThere ? 1 : 0));
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyMessage(m_platform.messages[0],
                      QStringLiteral("The version history was not opened.\n\n") + reason.arg(path), kVialdexCaption,
                      MessageButtons::Ok, MessageIcon::Critical);
    }

    // Exit closes the main window and every other window of the program,
    // shown or only loaded, and the event loop of the program ends: nothing
    // is left that keeps the process alive.
    void exitEndsTheProgram_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("nothing else opened") << "";
        QTest::newRow("options opened and closed") << "options";
        QTest::newRow("options loaded, not shown") << "options loaded";
        QTest::newRow("About opened and closed") << "about";
        QTest::newRow("Features opened and closed") << "features";
    }
    void exitEndsTheProgram()
    {
        QFETCH(QString, before);
        Form1 &form = openOnSecondRecord();
        // Becomes null by itself when the window is deleted. In the rows that load nothing it is
        // null from the start, so the check at the end holds there without further ado.
        QPointer<QWidget> loaded;
        if (before == QLatin1String("options")) {
            trigger(form.ui.mnuOptions);
            auto *options = form.findChild<Form3 *>(QStringLiteral("Form3"));
            QVERIFY(options && options->isVisible());
            click(options->chameleonButton2);
        } else if (before == QLatin1String("options loaded")) {
            // Created as a child of the main window but never shown, so closing the visible
            // windows would not reach it.
            loaded = new Form3(form.backupSetting(), form.platform(), &form);
        } else if (before == QLatin1String("about")) {
            frmAbout *about = openAbout(form);
            QVERIFY(about);
            // The pending deletion is not run here, so Exit has to cope with a window that is
            // closed but may not be deleted yet.
            click(about->okbtn);
        } else if (before == QLatin1String("features")) {
            Form2 *features = openFeatures(form);
            QVERIFY(features);
            click(features->closebtn);
        }
        // Whatever was opened before, the main window must be back, since Exit is chosen from its
        // menu.
        QVERIFY(form.isVisible());

        // Exit has to be triggered from inside the loop, because ending an event loop that has not
        // started does nothing. A delay of 0 runs it as soon as exec() processes events.
        QTimer::singleShot(0, &form, [&form] { trigger(form.ui.mnuExit); });
        // A loop that Exit does not end fails here rather than at the time
        // limit of the whole test.
        QTimer stuck;
        stuck.setSingleShot(true);
        // Ends the loop with 1, which the comparison with 0 turns into a failure. After a normal
        // exit the timer is destroyed with this function and does not fire.
        connect(&stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        stuck.start(20000);
        // Returns only when the loop ends: 0 through Exit, 1 through the timer after 20 s.
        QCOMPARE(QApplication::exec(), 0);
        // Must come before the check of loaded, which turns null only when the deletion has really
        // been carried out.
        runDeferredDeletes();

        // The main window object still exists after Exit and is only hidden; cleanup() closes it
        // afterwards.
        QVERIFY(!form.isVisible());
        QVERIFY(!loaded);
        // Windows may still exist as objects after Exit, but none may be visible. The object name
        // in the message tells which one was left.
        for (const QWidget *window : QApplication::topLevelWidgets())
            QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
        QVERIFY(m_platform.messages.empty());
    }
};

// Supplies main(), which creates the application object once for all tests. exec() is therefore
// started anew for each row of the Exit test on that same object.
QTEST_MAIN(TestInformationWindows)
#include "test_information_windows.moc"
