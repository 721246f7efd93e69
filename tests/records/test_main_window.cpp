// The make-up of the main window: its controls with their names, places,
// fonts and tooltips, the menu bar, the frame, and the typed-length limits of
// the record boxes.
#include "app/records/Form1.h"
#include "platform/ScriptedPlatform.h"
#include "platform/TextBoxes.h"
#include "platform/Twips.h"
#include "tests/support/WindowTest.h"

#include <QAction>
#include <QButtonGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::test;

namespace {

// A record box of either kind, found by name.
QWidget *box(const Form1 &form, const QString &name) { return control<QWidget>(form, name); }

// The entries of a menu: objectName of each item or submenu, "-" for a
// separator.
QStringList menuEntries(const QMenu *menu)
{
    // The separator test comes first, so a separator is written as "-" whatever name it has. A
    // submenu's entry is named through its QMenu, because the names the menu tables compare belong
    // to the menus and not to the actions that open them. The File menu therefore gives
    // mnuDatabase, -, mnuPrint, -, mnuExit.
    QStringList entries;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            entries << QStringLiteral("-");
        else if (action->menu())
            entries << action->menu()->objectName();
        else
            entries << action->objectName();
    }
    return entries;
}

} // namespace

// Opens one Form1 over a database of a single known record and checks it against tables of
// expected values. Most tests come in pairs: a _data slot fills the rows, and the slot of the same
// name runs once for each row. The tests share the one window, and Qt Test runs the slots in the
// order of declaration. That order matters: typedLengthLimit and pastedTextIsCutToTheLimit leave
// their own text in the boxes, so they must stay behind the tests that compare the values of the
// record.
class TestMainWindow : public QObject {
    Q_OBJECT

    ProgramFolder m_folder;
    // The form is opened with the folder and this platform, so both are declared before m_form:
    // members are destroyed in reverse order, and the window goes first.
    ScriptedPlatform m_platform;
    std::unique_ptr<Form1> m_form;

private slots:
    // One record whose every value names its column.
    void initTestCase()
    {
        // Each column gets its own text, such as "CAS value" for CAS. A box that shows the wrong
        // column then fails on its text, which equal or empty values would not reveal.
        ChemicalRecord acetone;
        for (Column column : kAllColumns)
            acetone[column] = QString::fromLatin1(columnName(column)) + QStringLiteral(" value");
        acetone[Column::Link1] = QStringLiteral("https://www.link1.example/compound/180");
        acetone[Column::Link2] = QStringLiteral("https://link2.example/cgi");
        // The database must be on disk before the form is opened, since the tests expect the
        // record to be on show straight away.
        m_folder.writeDatabase({acetone});
        m_form = openForm(m_folder, m_platform);
        // Opening must not have raised any message. A failure here, in initTestCase, makes Qt Test
        // skip the test functions, so they do not run against a window that opened badly.
        QVERIFY(m_platform.messages.empty());
    }

    void recordBoxes_data()
    {
        // The rows below must give their values in the order of these columns, and each QFETCH
        // must use the same name and type.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("severalLines");
        // x, y, width and height in twips, 1/1440 of an inch. The test converts them with the same
        // helpers for each row, so the table holds no pixel numbers.
        QTest::addColumn<QRect>("placeInTwips");
        // Qt Test checks the type of each value against its column, so sizes are written 12.0; a
        // plain 12 would be an int and not fit.
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("caption"); // empty: none
        QTest::addColumn<QString>("tooltip");

        // The boxes stand on a grid. Left boxes start at 2520 and right ones at 7800, both 3975
        // wide; a full-width box ends at 2520 + 9255 = 11775, which is also 7800 + 3975. Rows are
        // 480 apart and 405 high, leaving a gap of 75. A box moved alone breaks this alignment.
        QTest::newRow("nametxt") << "nametxt"
                                 << "Name" << true << QRect(2520, 960, 9255, 405) << 12.0 << true << "Chemical Name"
                                 << "Commercial Name";
        QTest::newRow("iupactxt") << "iupactxt"
                                  << "IUPAC" << true << QRect(2520, 1440, 9255, 405) << 11.25 << true << "IUPAC Name"
                                  << "IUPAC Name";
        // The space at the start of the tooltip is part of the expected text, as the comparison is
        // exact.
        QTest::newRow("CAStxt") << "CAStxt"
                                << "CAS" << false << QRect(2520, 1920, 3975, 405) << 12.0 << true
                                << "CAS Registry Number"
                                << " Chemical Abstracts Service Number";
        QTest::newRow("ECtxt") << "ECtxt"
                               << "EC" << false << QRect(7800, 1920, 3975, 405) << 12.0 << true << "EC Number"
                               << "European Commission number";
        QTest::newRow("mfortxt") << "mfortxt"
                                 << "MolFormula" << false << QRect(2520, 2400, 3975, 405) << 12.0 << true
                                 << "Molecular Formula"
                                 << "Molecular Formula";
        QTest::newRow("mwttxt") << "mwttxt"
                                << "MolWeight" << false << QRect(7800, 2400, 3975, 405) << 12.0 << true << "Mol. Weight"
                                << "Molecular Weight";
        QTest::newRow("spgrtxt") << "spgrtxt"
                                 << "Spgr" << true << QRect(2520, 2880, 3975, 405) << 12.0 << true
                                 << "Density (or Sp. Gravity)"
                                 << "Density or Specific Gravity";
        QTest::newRow("eqwttxt") << "eqwttxt"
                                 << "EqWeight" << false << QRect(7800, 2880, 3975, 405) << 12.0 << true << "Eq. Weight"
                                 << "Equivalent Weight";
        QTest::newRow("soltxt") << "soltxt"
                                << "Solubility" << true << QRect(2520, 3360, 3975, 405) << 12.0 << true << "Solubility"
                                << "Solubility (g/L)";
        QTest::newRow("pHtxt") << "pHtxt"
                               << "pH" << true << QRect(7800, 3360, 3975, 405) << 12.0 << true << "pH (solution)"
                               << "pH value of solution";
        QTest::newRow("melttxt") << "melttxt"
                                 << "MP" << true << QRect(2520, 3840, 3975, 405) << 12.0 << true << "Melt. Point"
                                 << "Melting Point";
        QTest::newRow("boiltxt") << "boiltxt"
                                 << "BP" << true << QRect(7800, 3840, 3975, 405) << 12.0 << true << "Boil. Point"
                                 << "Boiling Point";
        QTest::newRow("phyapptxt") << "phyapptxt"
                                   << "Appearance" << true << QRect(2520, 4320, 3975, 405) << 11.25 << true
                                   << "Physical Appearance"
                                   << "Physical Appearance";
        QTest::newRow("puritytxt") << "puritytxt"
                                   << "Purity" << true << QRect(7800, 4320, 3975, 405) << 12.0 << true << "Purity (%)"
                                   << "Percent Purity of Commercially available chemical";
        // The only row whose value text is not bold.
        QTest::newRow("stptxt") << "stptxt"
                                << "STP" << true << QRect(2520, 4800, 9255, 405) << 12.0 << false << "STP Outline"
                                << "Standard Testing Procedure Summary";
        QTest::newRow("smilestxt") << "smilestxt"
                                   << "SMILES" << true << QRect(2520, 5280, 9255, 405) << 12.0 << true << "SMILES Code"
                                   << "SMILES Code of Chemical Structure";
        // The empty caption means that no label named notetxtCaption may exist. The box is several
        // rows high and ends at 5760 + 1965 = 7725, just above Text1 at 7800.
        QTest::newRow("notetxt") << "notetxt"
                                 << "SpecialNote" << true << QRect(7800, 5760, 3975, 1965) << 11.25 << true << ""
                                 << "Additional Information of the chemical";
    }

    // The seventeen visible bound boxes: the column shown, kind, place, font,
    // blue value text, and the bold caption level with the box at the left of
    // its column.
    void recordBoxes()
    {
        QFETCH(QString, name);
        QFETCH(QString, column);
        QFETCH(bool, severalLines);
        QFETCH(QRect, placeInTwips);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(QString, caption);
        QFETCH(QString, tooltip);

        QWidget *field = box(*m_form, name);
        QVERIFY(field);
        // The expected text follows from the record built in initTestCase: the row for nametxt
        // wants "Name value".
        QCOMPARE(boxText(field), column + QStringLiteral(" value"));
        const Form1::RecordFields fields = m_form->recordFields();
        // Finds the binding by the address of the widget. The text alone shows what is displayed
        // now; this also ties the box to the column that the form itself reports for it.
        const auto bound =
            std::find_if(fields.begin(), fields.end(), [field](const BoundBox &b) { return b.box == field; });
        QVERIFY(bound != fields.end());
        QCOMPARE(QString::fromLatin1(columnName(bound->column)), column);
        // Both casts are checked so that the box is exactly one of the two kinds. With
        // severalLines true it must be a QPlainTextEdit and must not be a QLineEdit, and the other
        // way round.
        QCOMPARE(qobject_cast<QPlainTextEdit *>(field) != nullptr, severalLines);
        QCOMPARE(qobject_cast<QLineEdit *>(field) != nullptr, !severalLines);
        QCOMPARE(field->geometry(),
                 twipsRect(placeInTwips.x(), placeInTwips.y(), placeInTwips.width(), placeInTwips.height()));
        QCOMPARE(field->font().family(), QStringLiteral("Arial"));
        QCOMPARE(field->font().pointSizeF(), points);
        QCOMPARE(field->font().bold(), bold);
        QCOMPARE(field->toolTip(), tooltip);
        // The Active group is named outright, so the result does not depend on whether the test
        // window has the focus.
        QCOMPARE(field->palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 255));
        // isVisibleTo asks whether the box would be seen if the form were shown, so the check does
        // not need the form to be on the screen.
        QVERIFY(field->isVisibleTo(m_form.get()));

        // Captions are found by a naming rule, the name of the box followed by "Caption", as in
        // CAStxtCaption. Renaming a box means renaming its label too.
        auto *label = control<QLabel>(*m_form, name + QStringLiteral("Caption"));
        if (caption.isEmpty()) {
            QVERIFY(!label);
            return;
        }
        QVERIFY(label);
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->geometry().top(), field->geometry().top());
        // The caption's place follows from the column of the box: 240 for a box at 2520, and 6600
        // for the others, which stand at 7800.
        QCOMPARE(label->x(), twipsToPixels(placeInTwips.x() == 2520 ? 240 : 6600));
        // right() is the last pixel inside the label, x + width - 1, so "less than" already means
        // that label and box share no pixel.
        QVERIFY(label->geometry().right() < field->x());
        QCOMPARE(label->font().pointSizeF(), 9.75);
        QVERIFY(label->font().bold());
        QVERIFY(label->fontMetrics().horizontalAdvance(caption) <= label->width()); // not cut off
    }

    void otherControls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QPoint>("topLeftInTwips");
        // A default QSize() is -1 by -1 and so not valid, which is how otherControls knows to
        // leave out the size check for a label.
        QTest::addColumn<QSize>("sizeInTwips"); // empty: not fixed here
        QTest::addColumn<double>("points");

        QTest::newRow("searchbtn") << "searchbtn"
                                   << "Search"
                                   << "Search by 8 fields" << QPoint(240, 480) << QSize(1695, 375) << 12.0;
        QTest::newRow("searchtxt") << "searchtxt" << "" << "" << QPoint(2520, 480) << QSize(9255, 375) << 12.0;
        QTest::newRow("Label7") << "Label7" << "Chemical Structure" << "" << QPoint(240, 5880) << QSize() << 9.75;
        QTest::newRow("browsebtn") << "browsebtn"
                                   << "Select Image"
                                   << "Select GIF Image of Chemical Structure" << QPoint(240, 6240) << QSize(2055, 375)
                                   << 12.0;
        QTest::newRow("chemstrimagebox") << "chemstrimagebox"
                                         << ""
                                         << "" << QPoint(2520, 5760) << QSize(5175, 3855) << 12.0;
        QTest::newRow("recordlabel") << "recordlabel"
                                     << "RECORD"
                                     << "" << QPoint(600, 6840) << QSize(1455, 375) << 15.75;
        // The database holds one record, hence the expected "1".
        QTest::newRow("record2label") << "record2label" << "1" << "" << QPoint(120, 7320) << QSize(2295, 495) << 20.25;
        // Label18, Label19 and Label20 are expected at the same place, as are Label10, Label9 and
        // Label17 below. The test reads text, place and font but does not ask which of them is
        // visible, so all six can be checked in one state of the window.
        QTest::newRow("Label18") << "Label18" << "Order : Un-Sorted" << "" << QPoint(240, 8040) << QSize() << 12.0;
        QTest::newRow("Label19") << "Label19" << "Order : A to Z" << "" << QPoint(240, 8040) << QSize() << 12.0;
        // The space after the Z to A text counts, since texts are compared exactly.
        QTest::newRow("Label20") << "Label20" << "Order : Z to A " << "" << QPoint(240, 8040) << QSize() << 12.0;
        QTest::newRow("Label10") << "Label10" << "Normal" << "" << QPoint(240, 8880) << QSize() << 24.0;
        QTest::newRow("Label9") << "Label9" << "Edit Data" << "" << QPoint(240, 8880) << QSize() << 24.0;
        QTest::newRow("Label17") << "Label17" << "New Data" << "" << QPoint(240, 8880) << QSize() << 24.0;
        QTest::newRow("Text1") << "Text1" << "link1.example" << "" << QPoint(7800, 7800) << QSize(3975, 315) << 9.75;
        QTest::newRow("Text2") << "Text2" << "link2.example" << "" << QPoint(7800, 8160) << QSize(3975, 315) << 9.75;
        QTest::newRow("previousbtn") << "previousbtn"
                                     << "Previous"
                                     << "Previous Record" << QPoint(8040, 8640) << QSize(1695, 375) << 11.25;
        QTest::newRow("nextbtn") << "nextbtn"
                                 << "Next"
                                 << "Next Record" << QPoint(9960, 8640) << QSize(1695, 375) << 11.25;
        QTest::newRow("firstbtn") << "firstbtn"
                                  << "First"
                                  << "First Record" << QPoint(8040, 9120) << QSize(1695, 375) << 11.25;
        QTest::newRow("lastbtn") << "lastbtn"
                                 << "Last"
                                 << "Last Record" << QPoint(9960, 9120) << QSize(1695, 375) << 11.25;
    }

    void otherControls()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, tooltip);
        QFETCH(QPoint, topLeftInTwips);
        QFETCH(QSize, sizeInTwips);
        QFETCH(double, points);

        QWidget *widget = control<QWidget>(*m_form, name);
        QVERIFY(widget);
        // The text is read as a Qt property, so labels, line edits and buttons go through the same
        // line without a cast to each class.
        QCOMPARE(widget->property("text").toString(), text);
        QCOMPARE(widget->toolTip(), tooltip);
        QCOMPARE(widget->pos(), QPoint(twipsToPixels(topLeftInTwips.x()), twipsToPixels(topLeftInTwips.y())));
        // Only rows that give a size are checked here; for the others the width still has to hold
        // the text, as tested last.
        if (sizeInTwips.isValid())
            QCOMPARE(widget->size(), QSize(twipsToPixels(sizeInTwips.width()), twipsToPixels(sizeInTwips.height())));
        QCOMPARE(widget->font().pointSizeF(), points);
        QVERIFY(widget->font().bold());
        QVERIFY(widget->fontMetrics().horizontalAdvance(text) <= widget->width());
    }

    void coloursOfLabelsAndBoxes_data()
    {
        QTest::addColumn<QString>("name");
        // WindowText is the text of a label, Text the text of an input box and Base the background
        // of an input box. Checking the wrong role would compare a colour that the control does
        // not paint with.
        QTest::addColumn<QPalette::ColorRole>("role");
        QTest::addColumn<QColor>("color");

        QTest::newRow("record2label blue") << "record2label" << QPalette::WindowText << QColor(0, 0, 255);
        QTest::newRow("recordlabel black") << "recordlabel" << QPalette::WindowText << QColor(0, 0, 0);
        QTest::newRow("Label18 orange-brown") << "Label18" << QPalette::WindowText << QColor(192, 64, 0);
        QTest::newRow("Label10 blue") << "Label10" << QPalette::WindowText << QColor(0, 0, 255);
        QTest::newRow("Label9 red") << "Label9" << QPalette::WindowText << QColor(255, 0, 0);
        QTest::newRow("Label17 green") << "Label17" << QPalette::WindowText << QColor(0, 192, 0);
        QTest::newRow("searchtxt grey") << "searchtxt" << QPalette::Base << QColor(0xE0, 0xE0, 0xE0);
        QTest::newRow("searchtxt dark blue") << "searchtxt" << QPalette::Text << QColor(0, 0, 0xC0);
        QTest::newRow("Text1 blue") << "Text1" << QPalette::Text << QColor(0, 0, 255);
        // The expected background is the highlighted-text colour of the application palette, read
        // when the rows are built. It follows the desktop's colours, so a fixed number here would
        // fail under another theme.
        QTest::newRow("Text1 highlight text")
            << "Text1" << QPalette::Base << QGuiApplication::palette().color(QPalette::HighlightedText);
    }

    void coloursOfLabelsAndBoxes()
    {
        QFETCH(QString, name);
        QFETCH(QPalette::ColorRole, role);
        QFETCH(QColor, color);
        QCOMPARE(control<QWidget>(*m_form, name)->palette().color(QPalette::Active, role), color);
    }

    void linkHostBoxesAreCentredUnderlinedAndBorderless()
    {
        for (const char *name : {"Text1", "Text2"}) {
            auto *hostBox = control<QLineEdit>(*m_form, QString::fromLatin1(name));
            QVERIFY(hostBox);
            QVERIFY(!hostBox->hasFrame());
            // alignment() also carries the vertical part. Without the mask, a box centred both
            // ways would not equal AlignHCenter and the test would fail.
            QCOMPARE(hostBox->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
            QVERIFY(hostBox->font().underline());
        }
    }

    void imageBoxStretchesWithSingleBorder()
    {
        auto *image = control<QLabel>(*m_form, QStringLiteral("chemstrimagebox"));
        // Scaled contents make the label stretch its picture to its own size, so the picture
        // follows the box and not the other way round.
        QVERIFY(image->hasScaledContents());
        QCOMPARE(image->frameShape(), QFrame::Box);
        QCOMPARE(image->lineWidth(), 1);
    }

    void searchOptionsFormOneGroupAlongTheTop()
    {
        // Matched by index with the captions below, and listed from left to right, because the
        // loop also checks the positions in this order.
        const QStringList names = {"nameoptbtn", "iupacoptbtn", "CASoptbtn", "ECoptbtn",
                                   "mforoptbtn", "mwtoptbtn", "eqwtoptbtn", "spgroptbtn"};
        const QStringList captions = {"Chemical Name", "IUPAC Name", "CAS Number", "EC Number",
                                      "Mol. Formula", "Mol.WT", "EQ.WT", "Sp.Gravity"};
        // Starting from 0 makes the first button stand at least one pixel in from the left edge.
        int previousRight = 0;
        QButtonGroup *group = nullptr;
        for (qsizetype i = 0; i < names.size(); ++i) {
            auto *option = control<QRadioButton>(*m_form, names.at(i));
            QVERIFY2(option, qPrintable(names.at(i)));
            QCOMPARE(option->text(), captions.at(i));
            QCOMPARE(option->font().pointSizeF(), 8.25);
            QVERIFY(option->font().bold());
            QCOMPARE(option->y(), twipsToPixels(120));
            // right() is the last pixel of a button. One at x 10 with a width of 50 ends at 59, so
            // the next may start at 60 but not at 59.
            QVERIFY(option->x() > previousRight); // left to right, not overlapping
            QVERIFY(option->geometry().right() < m_form->centralWidget()->width());
            previousRight = option->geometry().right();
            QVERIFY(option->group());
            // In the first round group is still null and whatever group is found is taken; from
            // then on each button must belong to that same one.
            QVERIFY(!group || option->group() == group);
            group = option->group();
        }
        QVERIFY(group->exclusive());
        // The loop proves that the eight named buttons are in the group, and the count proves that
        // no other button has joined it.
        QCOMPARE(group->buttons().size(), 8);
        // Chemical Name is the choice when the window opens. No test here clicks an option, so the
        // opening state is still there to be read.
        QVERIFY(control<QRadioButton>(*m_form, names.at(0))->isChecked());
    }

    void hiddenControlsExistButAreNotSeen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text"); // %1 stands for the program folder
        QTest::newRow("Text3") << "Text3" << "/";
        // Text5 and Text8 both come from the Image column: Text8 holds the stored value as it is,
        // Text5 the same value behind the path of the program folder.
        QTest::newRow("Text5") << "Text5" << "%1/Image value";
        QTest::newRow("Text8") << "Text8" << "Image value";
        QTest::newRow("Link1txt") << "Link1txt" << "https://www.link1.example/compound/180";
        QTest::newRow("Link2txt") << "Link2txt" << "https://link2.example/cgi";
        QTest::newRow("Localtxt") << "Localtxt" << "";
        QTest::newRow("Downloadtxt") << "Downloadtxt" << "";
        QTest::newRow("DomainName") << "DomainName" << "Domain";
    }

    // The boxes bound to Image, Link1 and Link2 hold their values unseen.
    void hiddenControlsExistButAreNotSeen()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QWidget *widget = control<QWidget>(*m_form, name);
        QVERIFY(widget);
        // Asked relative to the form, so it means that the control is hidden within the window,
        // not merely that the window is not on show.
        QVERIFY(!widget->isVisibleTo(m_form.get()));
        // QPlainTextEdit has no property called "text", so such a box is read through boxText. The
        // property would come back empty and hide a real value.
        const QString shown =
            qobject_cast<QPlainTextEdit *>(widget) ? boxText(widget) : widget->property("text").toString();
        // The folder's path is known only while the test runs, so the row carries %1 and it is
        // filled in here. Rows without %1 pass through unchanged.
        QCOMPARE(shown, QString(text).replace(QStringLiteral("%1"), m_folder.path()));
    }

    void imagePathBoxIsAlwaysLocked() { QVERIFY(isBoxLocked(box(*m_form, QStringLiteral("Text8")))); }

    void menuBar_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("entries");

        QTest::newRow("File") << "mnuFile" << "&File" << QStringList{"mnuDatabase", "-", "mnuPrint", "-", "mnuExit"};
        // mnuDatabase is itself an entry of the File menu, and mnuExport an entry of mnuDatabase.
        // Each submenu has a row of its own, because menuEntries goes down one level only.
        QTest::newRow("Database") << "mnuDatabase"
                                  << "&Database"
                                  << QStringList{"mnuExport",     "mnuImport",       "-",
                                                 "mnuBackup",     "mnuSelectBackup", "-",
                                                 "mnuClearDB",    "-",               "mnuOpenShared",
                                                 "mnuOpenLocal",  "mnuCopyToShared"};
        QTest::newRow("Export") << "mnuExport" << "&Export" << QStringList{"mnuExportSingle", "mnuExportDatabase"};
        QTest::newRow("View") << "mnuView"
                              << "&View" << QStringList{"mnuNext", "mnuPrevious", "mnuFirst", "mnuLast",
                                                        "-",       "mnuLink1",    "mnuLink2", "mnuGoogle",
                                                        "-",       "mnuRecordList", "mnuRefresh"};
        QTest::newRow("Record") << "mnuRecord"
                                << "&Record" << QStringList{"mnuNew",    "-", "mnuEdit",          "-", "mnuUpdate", "-",
                                                            "mnuDelete", "-", "mnuFillFromSmiles"};
        QTest::newRow("Tools") << "mnuTools" << "&Tools" << QStringList{"mnuSortAZ", "mnuSortZA", "-", "mnuOptions"};
        QTest::newRow("Help") << "mnuHelp"
                              << "&Help" << QStringList{"mnuHomePage", "-",           "mnuVersion", "mnuCheckUpdate",
                                                        "-",           "mnuFeatures", "mnuAbout"};
    }

    void menuBar()
    {
        QFETCH(QString, menu);
        QFETCH(QString, caption);
        QFETCH(QStringList, entries);
        auto *found = control<QMenu>(*m_form, menu);
        QVERIFY(found);
        QCOMPARE(found->title(), caption);
        // The whole list is compared, so an added, missing or moved entry fails, and so does a
        // separator in another place.
        QCOMPARE(menuEntries(found), entries);
    }

    void menuBarOrder()
    {
        QStringList order;
        // Each entry of the bar is expected to open a menu, as the name is taken from that menu. A
        // plain action in the bar would have none to read.
        for (const QAction *action : m_form->menuBar()->actions())
            order << action->menu()->objectName();
        QCOMPARE(order, (QStringList{"mnuFile", "mnuView", "mnuRecord", "mnuTools", "mnuHelp"}));
    }

    void menuItemCaptions_data()
    {
        QTest::addColumn<QString>("item");
        // Captions are compared as set, with the & that marks the access key and with each padding
        // space. The run of spaces before a key name is therefore part of the text, and changing
        // its length fails the row.
        QTest::addColumn<QString>("caption");

        QTest::newRow("mnuExportSingle") << "mnuExportSingle" << "&Single Record";
        QTest::newRow("mnuExportDatabase") << "mnuExportDatabase" << "&Entire Database";
        QTest::newRow("mnuBackup") << "mnuBackup" << "&Backup                       Ctrl + B";
        QTest::newRow("mnuSelectBackup") << "mnuSelectBackup" << "&Select Database        Ctrl + F";
        // The ending is the single ellipsis character, not three dots, so the file has to stay in
        // UTF-8. The same goes for mnuCopyToShared.
        QTest::newRow("mnuImport") << "mnuImport" << "&Import…";
        QTest::newRow("mnuClearDB") << "mnuClearDB" << "&Clear Database";
        QTest::newRow("mnuCopyToShared") << "mnuCopyToShared" << "Cop&y to Shared Database…";
        QTest::newRow("mnuPrint") << "mnuPrint" << "&Print          Ctrl + P";
        QTest::newRow("mnuExit") << "mnuExit" << "&Exit            ESC  Key";
        QTest::newRow("mnuNext") << "mnuNext" << "Next Record           Right Arrow Key";
        QTest::newRow("mnuPrevious") << "mnuPrevious" << "Previous Record     Left Arrow Key";
        QTest::newRow("mnuFirst") << "mnuFirst" << "First Record            Up Arrow Key";
        QTest::newRow("mnuLast") << "mnuLast" << "Last Record            Down Arrow Key";
        QTest::newRow("mnuLink1") << "mnuLink1" << "Link 1                      Shift + 1";
        QTest::newRow("mnuLink2") << "mnuLink2" << "Link 2                      Shift + 2";
        QTest::newRow("mnuGoogle") << "mnuGoogle" << "Google Search        Shift + 3";
        QTest::newRow("mnuNew") << "mnuNew" << "&New             Ctrl + N";
        QTest::newRow("mnuEdit") << "mnuEdit" << "&Edit              Ctrl + E";
        QTest::newRow("mnuUpdate") << "mnuUpdate" << "&Update        Ctrl + U";
        QTest::newRow("mnuDelete") << "mnuDelete" << "&Delete          Ctrl + D";
        QTest::newRow("mnuSortAZ") << "mnuSortAZ" << "&Sort A-Z        Ctrl + A";
        QTest::newRow("mnuSortZA") << "mnuSortZA" << "&Sort Z-A        Ctrl + Z";
        QTest::newRow("mnuOptions") << "mnuOptions" << "&Options         Ctrl + O";
        QTest::newRow("mnuHomePage") << "mnuHomePage" << "&Vialdex Home Page";
        QTest::newRow("mnuVersion") << "mnuVersion" << "&Version History";
        QTest::newRow("mnuCheckUpdate") << "mnuCheckUpdate" << "Check for Update";
        QTest::newRow("mnuFeatures") << "mnuFeatures" << "Vialdex Features";
        QTest::newRow("mnuAbout") << "mnuAbout" << "&About Vialdex";
    }

    // Exact captions, and no shortcut of the menus' own: the key names in
    // the captions are text only.
    void menuItemCaptions()
    {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        auto *action = control<QAction>(*m_form, item);
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        QVERIFY(action->shortcut().isEmpty());
    }

    void fixedFrameWithMinimiseButNoMaximise()
    {
        const Qt::WindowFlags flags = m_form->windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes leave the user nothing to resize.
        QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
        // The size is that of the central widget, so the menu bar and the frame do not count. The
        // controls fit inside it: the boxes on the right end at 11775 of 11985, and the image box
        // at 5760 + 3855 = 9615 of 9705.
        QCOMPARE(m_form->centralWidget()->size(), QSize(twipsToPixels(11985), twipsToPixels(9705)));
        QCOMPARE(m_form->objectName(), QStringLiteral("Form1"));
    }

    // The frame, title bar included, stands in the middle of the screen.
    void windowIsCentredOnTheScreen()
    {
        // geometry() is the whole screen, including what a taskbar covers. One pixel of difference
        // is allowed because centres are whole numbers: a frame 101 wide placed at 910 on a screen
        // 1920 wide has its centre at 960, the screen at 959.
        const QPoint offset = m_form->frameGeometry().center() - m_form->screen()->geometry().center();
        QVERIFY2(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1,
                 qPrintable(QStringLiteral("off the centre by %1, %2").arg(offset.x()).arg(offset.y())));
    }

    // A box of several lines shows whole lines only, from the top: a value
    // that wraps shows its first lines, never a cut-off sliver of the next.
    // The box keeps its height (recordBoxes).
    void severalLineBoxesShowWholeLines()
    {
        // There is no line break in the text, so it stays one paragraph and its lines come from
        // wrapping alone.
        const QString longValue = QStringLiteral("Assay by GC (area %); water by Karl Fischer titration; "
                                                 "non-volatile residue by evaporation; colour by APHA. ").repeated(3);
        for (TextBox *field : m_form->centralWidget()->findChildren<TextBox *>()) {
            if (!field->isVisibleTo(m_form.get()))
                continue;
            // Kept and put back at the end of the round, so that the box shows its record value
            // again.
            const QString stored = boxText(field);
            setBoxText(field, longValue);
            // Being one paragraph, the whole value lies in the first block, and the layout of that
            // block holds all the lines.
            const QTextBlock block = field->document()->firstBlock();
            // Called for its effect, not its result: a plain text document lays out a block when
            // its rectangle is asked for. Without this the line count below could be that of a
            // block not yet laid out.
            field->document()->documentLayout()->blockBoundingRect(block); // laid out now
            const QTextLayout *layout = block.layout();
            // Makes sure that the value really wraps in this box; with a single line the check for
            // cut lines would prove little.
            QVERIFY2(layout->lineCount() >= 3, qPrintable(field->objectName()));
            const qreal margin = field->document()->documentMargin();
            const int shownHeight = field->viewport()->height();
            int wholeLines = 0;
            for (int i = 0; i < layout->lineCount(); ++i) {
                // Line positions count from the top of the block. Adding the document margin turns
                // them into positions in the viewport, which can then be compared with its height.
                const QRectF line = layout->lineAt(i).rect().translated(0, margin);
                QVERIFY2(line.bottom() <= shownHeight || line.top() >= shownHeight,
                         qPrintable(QStringLiteral("%1 cuts line %2").arg(field->objectName()).arg(i + 1)));
                wholeLines += line.bottom() <= shownHeight ? 1 : 0;
            }
            // Needed because a viewport of no height would pass the loop: every line would start
            // below it and none would be cut.
            QVERIFY2(wholeLines >= 1, qPrintable(field->objectName()));
            setBoxText(field, stored);
        }
    }

    void typedLengthLimit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");

        const QString full255(255, QLatin1Char('N'));
        const QString full50(50, QLatin1Char('1'));
        // 250 stored characters leave room for 5, so of the 8 typed only ABCDE arrives. Keys come
        // one at a time, so the first ones are kept.
        QTest::newRow("several lines, typing stops at 255")
            << "nametxt" << QString(250, 'N') << "ABCDEFGH" << QString(250, 'N') + "ABCDE";
        QTest::newRow("several lines, full box takes nothing") << "notetxt" << full255 << "X" << full255;
        QTest::newRow("several lines at 50") << "pHtxt" << QString(48, '7') << "123" << QString(48, '7') + "12";
        QTest::newRow("one line, typing stops at 50")
            << "CAStxt" << QString(45, '1') << "-2-3-4-5" << QString(45, '1') + "-2-3-";
        QTest::newRow("one line, full box takes nothing") << "mwttxt" << full50 << "9" << full50;
        // 400 is well beyond both 50 and 255, so this row and the next show that neither limit
        // applies to these boxes.
        QTest::newRow("no limit, one line") << "ECtxt" << QString(400, '2') << "34" << QString(400, '2') + "34";
        QTest::newRow("no limit, several lines") << "stptxt" << QString(400, 's') << "xy" << QString(400, 's') + "xy";
        // The 60 characters already exceed the limit of 50. The key is refused, yet nothing stored
        // is lost. The maxLength of a plain QLineEdit would cut the text as it is set, and this
        // row would fail.
        QTest::newRow("longer stored text is kept whole, one line")
            << "CAStxt" << QString(60, '1') << "2" << QString(60, '1');
        QTest::newRow("longer stored text is kept whole, several lines")
            << "nametxt" << QString(300, 'N') << "A" << QString(300, 'N');
        // keyClicks turns each \b into the Backspace key. The text goes from 60 to 58, still above
        // 50, so deleting must work even while the box is too full to accept a character.
        QTest::newRow("longer stored text can shrink") << "mfortxt" << QString(60, 'C') << "\b\b" << QString(58, 'C');
    }

    // What a box accepts from the keyboard; text the program sets is shown
    // whole, whatever its length.
    void typedLengthLimit()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QString, expected);

        QWidget *field = box(*m_form, name);
        // The box has to be unlocked to take keys, and it is locked again at the end.
        setBoxLocked(field, false);
        setBoxText(field, stored);
        // Checked before any key is sent, so that a cut made when the text is set is not mistaken
        // for the effect of typing.
        QCOMPARE(boxText(field), stored);
        // Ctrl+End asks for the end of the whole text. End alone would stop at the end of a
        // wrapped line, and the expected values have the typed characters after all the stored
        // ones.
        QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(field, typed);
        QCOMPARE(boxText(field), expected);
        setBoxLocked(field, true);
    }

    void pastedTextIsCutToTheLimit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("limit");
        QTest::newRow("several lines") << "iupactxt" << 255;
        QTest::newRow("one line") << "eqwttxt" << 50;
    }

    void pastedTextIsCutToTheLimit()
    {
        QFETCH(QString, name);
        QFETCH(int, limit);
        QWidget *field = box(*m_form, name);
        setBoxLocked(field, false);
        // Two characters are in the box beforehand, so the limit has to count old and pasted text
        // together.
        setBoxText(field, QStringLiteral("12"));
        QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
        // 300 characters are more than either limit allows, so both rows have to cut the paste.
        QGuiApplication::clipboard()->setText(QString(300, QLatin1Char('5')));
        // Shift+Insert: the number boxes keep Ctrl+V out as a typed character.
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        // A paste that is too long is shortened, not refused: with 2 characters present, 253 fives
        // fit under a limit of 255 and 48 under a limit of 50.
        QCOMPARE(boxText(field), QStringLiteral("12") + QString(limit - 2, QLatin1Char('5')));
        setBoxLocked(field, true);
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
