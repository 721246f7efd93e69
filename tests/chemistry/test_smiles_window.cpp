// What the SMILES code adds to the main window: the structure drawn where a
// record has no picture, the marks of a formula or weight that disagrees,
// and the Fill from SMILES command.
#include "app/chemistry/SmilesChemistry.h"
#include "app/records/Form1.h"
#include "platform/TextBoxes.h"
#include "tests/support/Messages.h"
#include "tests/support/WindowTest.h"

#include <QAction>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::test;

namespace {

// The reason follows the blank line: fillFromSmilesThatGivesNothing appends it and compares the
// whole message.
const QString kNotFilled = QStringLiteral("The record was not filled from its SMILES code.\n\n");
// One note serves both boxes, since the tooltip names formula and weight together. A constant is
// enough because the rows of agreementMarks_data that expect a mark all use CC(=O)O.
const QString kAceticNote = QStringLiteral("The SMILES gives C2H4O2, 60.05");

// QImage equality also compares the pixel format, so this and drawnFor both convert to RGB32.
// Without that, two images that look the same could compare as different.
QImage shownPicture(const Form1 &form)
{
    return form.ui.chemstrimagebox->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

// The structure as the window must draw it for the code.
QImage drawnFor(const Form1 &form, const QString &smiles)
{
    // A separate SmilesChemistry makes the expected picture from the code alone, independent of
    // what the form has shown before.
    chemistry::SmilesChemistry chemistry;
    // Size and caption are part of the image compared: the size must be that of the label's
    // contents, and the caption the one used for a drawing that replaces a missing picture.
    return chemistry
        .picture(smiles, form.ui.chemstrimagebox->contentsRect().size(), chemistry::Caption::DrawnFromSmiles)
        .convertToFormat(QImage::Format_RGB32);
}

// The mark is a child action of the box, found by name: for mwttxt it is mwttxtSmilesMark. The
// tests use the result unchecked and read isVisible() as false on agreeing boxes, so the action
// has to exist even while it is hidden.
QAction *markOf(const QWidget *box)
{
    return box->findChild<QAction *>(box->objectName() + QStringLiteral("SmilesMark"));
}

// Empties the box first, so the keys replace its text. To add to the text already there, the tests
// call QTest::keyClicks directly.
void typeInto(QWidget *box, const QString &text)
{
    setBoxText(box, QString());
    QTest::keyClicks(box, text);
}

} // namespace

// Each test opens a window on its records with openOn, works it through menu actions and key
// clicks, and then compares boxes, pictures, messages or the stored records. A reference to the
// form is good only while the window is open, so checks on the form come before
// storedAfterClosing.
class TestSmilesWindow : public WindowTest {
    Q_OBJECT

private slots:
    // QtTest runs this before each test function and again before each data row, so a picture
    // saved by one row is not found by the next. red.gif is the only picture written here; tests
    // that need another add it themselves.
    void init()
    {
        newFolder();
        m_folder->writePicture(QStringLiteral("Structures/red.gif"), Qt::red);
    }
    // QtTest calls this also after a failed check, which returns early from the test, so the
    // window does not stay open into the next one.
    void cleanup() { closeWindow(); }

    void pictureOfARecord_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("smiles");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<QColor>("ownPicture"); // invalid: none

        QTest::newRow("no picture, SMILES") << "" << "CC(=O)O" << true << QColor();
        // Here Image is not empty, but the file it names does not exist; the drawing has to appear
        // as it does for an empty Image.
        QTest::newRow("picture file missing, SMILES") << "C:\\Vialdex\\Structures\\missing.gif"
                                                      << "CC(=O)O" << true << QColor();
        QTest::newRow("picture of its own wins") << "Structures/red.gif" << "CC(=O)O" << false << QColor(Qt::red);
        // The 1 opens a ring bond that is not closed again, so the code describes no molecule and
        // the picture stays empty.
        QTest::newRow("no picture, SMILES that is not read") << "" << "C1CC" << false << QColor();
        // A chain of 1001 carbon atoms is well formed but must give no drawing, and, as in the
        // other rows, no message.
        QTest::newRow("no picture, hostile SMILES") << "" << QString(1001, QLatin1Char('C')) << false << QColor();
        QTest::newRow("no picture, no SMILES") << "" << "" << false << QColor();
    }

    // The stored record is not changed by a drawing.
    void pictureOfARecord()
    {
        QFETCH(QString, image);
        QFETCH(QString, smiles);
        QFETCH(bool, drawn);
        QFETCH(QColor, ownPicture);

        const ChemicalRecord acid =
            record(QStringLiteral("ACETIC ACID"), {{Column::Image, image}, {Column::SMILES, smiles}});
        Form1 &form = openOn({acid});
        if (drawn)
            QCOMPARE(shownPicture(form), drawnFor(form, smiles));
        else
            QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), ownPicture);
        QVERIFY(m_platform.messages.empty());
        // Comparing the whole record shows that the drawing did not find its way into Image. It
        // comes last because it closes the window that form refers to.
        QVERIFY(sameRecords(storedAfterClosing(), {acid}));
    }

    // Each record shows its own picture, its own drawing or nothing; a
    // drawing never stays on a record it does not belong to.
    void navigationBetweenDrawnAndOwnPictures()
    {
        // The order matters: a drawing is followed by an empty record, then by one with a file of
        // its own, then by another drawing, and last by a record with neither a readable code nor
        // an existing file. A picture left over from the step before would fail the next check.
        Form1 &form =
            openOn({record(QStringLiteral("ETHANOL"), {{Column::SMILES, QStringLiteral("CCO")}}),
                    record(QStringLiteral("NOTHING")),
                    record(QStringLiteral("BENZENE"), {{Column::SMILES, QStringLiteral("c1ccccc1")},
                                                       {Column::Image, QStringLiteral("Structures/red.gif")}}),
                    record(QStringLiteral("TOLUENE"), {{Column::SMILES, QStringLiteral("Cc1ccccc1")}}),
                    record(QStringLiteral("BROKEN"), {{Column::SMILES, QStringLiteral("xyz")},
                                                      {Column::Image, QStringLiteral("Structures/missing.gif")}})});
        QCOMPARE(shownPicture(form), drawnFor(form, QStringLiteral("CCO")));
        trigger(form.ui.mnuNext);
        QVERIFY(form.ui.chemstrimagebox->pixmap().isNull());
        trigger(form.ui.mnuNext);
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(Qt::red));
        trigger(form.ui.mnuNext);
        QCOMPARE(shownPicture(form), drawnFor(form, QStringLiteral("Cc1ccccc1")));
        trigger(form.ui.mnuNext);
        QVERIFY(form.ui.chemstrimagebox->pixmap().isNull()); // not the drawing of toluene
        trigger(form.ui.mnuFirst);
        // Coming from a record without a picture, the first drawing has to be made or set again.
        QCOMPARE(shownPicture(form), drawnFor(form, QStringLiteral("CCO")));
    }

    void agreementMarks_data()
    {
        QTest::addColumn<QString>("smiles");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<bool>("formulaMarked");
        QTest::addColumn<bool>("weightMarked");

        QTest::newRow("both agree") << "CC(=O)O" << "C2H4O2" << "60.05" << false << false;
        // CH3COOH counts up to C2H4O2 (3 + 1 hydrogens, 1 + 1 carbons), so formulas are compared
        // by their atoms and not as text. The weight 60.1 is 60.05 rounded to one decimal and
        // counts as agreeing.
        QTest::newRow("formula written otherwise") << "CC(=O)O" << "CH3COOH" << "60.1" << false << false;
        QTest::newRow("wrong weight") << "CC(=O)O" << "C2H4O2" << "66.05" << false << true;
        QTest::newRow("wrong formula") << "CC(=O)O" << "C2H6O" << "60.05" << true << false;
        QTest::newRow("both wrong") << "CC(=O)O" << "C2H6O" << "46.07" << true << true;
        // An empty box makes no claim, so it is not marked although the code gives both values.
        QTest::newRow("nothing written") << "CC(=O)O" << "" << "" << false << false;
        // With no molecule to compare against, nothing is marked, whatever the boxes hold.
        QTest::newRow("SMILES not read") << "C1CC" << "C2H6O" << "46.07" << false << false;
        QTest::newRow("no SMILES") << "" << "C2H6O" << "46.07" << false << false;
    }

    // A disagreeing box gets the mark and a tooltip with what the SMILES
    // gives; an agreeing one keeps its own tooltip.
    void agreementMarks()
    {
        QFETCH(QString, smiles);
        QFETCH(QString, formula);
        QFETCH(QString, weight);
        QFETCH(bool, formulaMarked);
        QFETCH(bool, weightMarked);

        Form1 &form = openOn({record(QStringLiteral("ACETIC ACID"), {{Column::SMILES, smiles},
                                                                     {Column::MolFormula, formula},
                                                                     {Column::MolWeight, weight}})});
        // QAction::isVisible() is the action's own setting, so the check does not depend on the
        // window being on the screen.
        QCOMPARE(markOf(form.ui.mfortxt)->isVisible(), formulaMarked);
        QCOMPARE(markOf(form.ui.mwttxt)->isVisible(), weightMarked);
        QCOMPARE(form.ui.mfortxt->toolTip(), formulaMarked ? kAceticNote : QStringLiteral("Molecular Formula"));
        QCOMPARE(form.ui.mwttxt->toolTip(), weightMarked ? kAceticNote : QStringLiteral("Molecular Weight"));
        if (weightMarked)
            QCOMPARE(markOf(form.ui.mwttxt)->toolTip(), kAceticNote);
    }

    // The marks follow the record shown, and what the user types.
    void marksFollowRecordsAndTyping()
    {
        Form1 &form = openOn({record(QStringLiteral("ACETIC ACID"), {{Column::SMILES, QStringLiteral("CC(=O)O")},
                                                                     {Column::MolWeight, QStringLiteral("66.05")}}),
                              record(QStringLiteral("ETHANOL"), {{Column::SMILES, QStringLiteral("CCO")},
                                                                 {Column::MolWeight, QStringLiteral("46.07")}})});
        // The pointer is kept through navigation and typing, so the mark has to be shown and
        // hidden as one action, not deleted and made anew for each record.
        QAction *mark = markOf(form.ui.mwttxt);
        QVERIFY(mark->isVisible());
        trigger(form.ui.mnuNext);
        QVERIFY(!mark->isVisible());
        trigger(form.ui.mnuPrevious);
        QVERIFY(mark->isVisible());

        trigger(form.ui.mnuEdit);
        typeInto(form.ui.mwttxt, QStringLiteral("60.05"));
        QVERIFY(!mark->isVisible());
        // Only the code changes here. The weight stays at 60.05, which agreed with acetic acid but
        // not with ethanol's 46.07, so the check has to run on edits of the code as well as of the
        // weight.
        typeInto(form.ui.smilestxt, QStringLiteral("CCO"));
        QVERIFY(mark->isVisible());
        QCOMPARE(mark->toolTip(), QStringLiteral("The SMILES gives C2H6O, 46.07"));
        trigger(form.ui.mnuUpdate); // nothing blocks saving
        QVERIFY(m_platform.messages.empty());
        // The weight is stored as typed, even though it disagrees with the code: a mark informs
        // but does not correct.
        QCOMPARE(storedAfterClosing().front()[Column::MolWeight], QStringLiteral("60.05"));
    }

    // A new record with only a name and a SMILES code shows its structure
    // as the code is typed, and after it is stored.
    void newRecordShowsItsStructure()
    {
        Form1 &form =
            openOn({record(QStringLiteral("WATER"), {{Column::Image, QStringLiteral("Structures/red.gif")}})});
        trigger(form.ui.mnuNew);
        // Water's red picture must go as soon as the new record is begun, before any code is
        // typed.
        QVERIFY(form.ui.chemstrimagebox->pixmap().isNull());
        QTest::keyClicks(form.ui.nametxt, QStringLiteral("ACETONE"));
        QTest::keyClicks(form.ui.smilestxt, QStringLiteral("CC(C)=O"));
        QCOMPARE(shownPicture(form), drawnFor(form, QStringLiteral("CC(C)=O")));
        typeInto(form.ui.smilestxt, QStringLiteral("CC(C"));
        QVERIFY(form.ui.chemstrimagebox->pixmap().isNull()); // not read while half typed
        // Added to the "CC(C" in the box, this gives CC(C)=O again, so the record is stored with a
        // complete code.
        QTest::keyClicks(form.ui.smilestxt, QStringLiteral(")=O"));
        trigger(form.ui.mnuUpdate);

        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(Qt::red)); // back on water
        // The new record is stored after water, so it is reached as the last one.
        trigger(form.ui.mnuLast);
        QCOMPARE(form.ui.nametxt->toPlainText(), QStringLiteral("ACETONE"));
        QCOMPARE(shownPicture(form), drawnFor(form, QStringLiteral("CC(C)=O")));
    }

    void fillFromSmilesIsTheLastRecordItem()
    {
        Form1 &form = openOn({record(QStringLiteral("A"))});
        const QList<QAction *> items = form.ui.mnuRecord->actions();
        QCOMPARE(items.last(), form.ui.mnuFillFromSmiles);
        QCOMPARE(form.ui.mnuFillFromSmiles->text(), QStringLiteral("&Fill from SMILES"));
        QStringList letters;
        static const QRegularExpression accessLetter(QStringLiteral("&(\\w)"));
        for (const QAction *item : items)
            if (!item->isSeparator())
                letters << accessLetter.match(item->text()).captured(1).toUpper();
        // The comparison covers the order of the items as well as their letters, and shows that F
        // is not already taken by another item of this menu.
        QCOMPARE(letters, QStringList({"N", "E", "U", "D", "F"}));
    }

    // Formula, weight and a GIF of the drawn structure that loads, named
    // after the chemical; Update stores them.
    void fillFromSmilesInNewData()
    {
        Form1 &form = openOn({record(QStringLiteral("WATER"))});
        trigger(form.ui.mnuNew);
        QTest::keyClicks(form.ui.nametxt, QStringLiteral("COPPER(II) SULFATE PENTAHYDRATE"));
        // One copper, one sulfate and five waters: 10 hydrogens, 4 + 5 = 9 oxygens and one sulfur.
        // With no carbon, the symbols stand in alphabetical order, hence CuH10O9S.
        QTest::keyClicks(form.ui.smilestxt, QStringLiteral("[Cu+2].[O-]S([O-])(=O)=O.O.O.O.O.O"));
        trigger(form.ui.mnuFillFromSmiles);

        QVERIFY(m_platform.messages.empty());
        QCOMPARE(form.ui.mfortxt->text(), QStringLiteral("CuH10O9S"));
        QCOMPARE(form.ui.mwttxt->text(), QStringLiteral("249.68"));
        // The name is put in lower case, and each run of other characters becomes one underscore:
        // ") " between "ii" and "sulfate" gives a single one.
        const QString image = QStringLiteral("Structures/copper_ii_sulfate_pentahydrate.gif");
        QCOMPARE(form.ui.Text8->text(), image);
        QImageReader reader(m_folder->filePath(image));
        QCOMPARE(reader.format(), QByteArray("gif"));
        const QImage saved = reader.read().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(saved.size(), form.ui.chemstrimagebox->contentsRect().size());
        // Text8 holds the path relative to the data folder, as it is stored in Image; Text5 shows
        // the same file with the folder's path in front.
        QCOMPARE(form.ui.Text5->text(), QDir(m_folder->path()).filePath(image));
        // Compared with the file read back, not with drawnFor: after the fill the window shows the
        // saved picture as the record's own.
        QCOMPARE(shownPicture(form), saved);
        QVERIFY(!markOf(form.ui.mfortxt)->isVisible() && !markOf(form.ui.mwttxt)->isVisible());

        trigger(form.ui.mnuUpdate);
        const ChemicalRecord stored = storedAfterClosing().back();
        QCOMPARE(stored[Column::MolFormula], QStringLiteral("CuH10O9S"));
        QCOMPARE(stored[Column::MolWeight], QStringLiteral("249.68"));
        QCOMPARE(stored[Column::Image], image);
    }

    // Another record's picture of the same name stays as it is; the record
    // edited gets a name of its own, and a wrong weight is put right.
    void fillFromSmilesInEditDataKeepsOtherPictures()
    {
        const QByteArray otherPicture = onePixelGif(Qt::blue);
        // Written before the fill, so that the name ethanol.gif is already taken and the new
        // picture has to become ethanol_2.gif.
        m_folder->writeFile(QStringLiteral("Structures/ethanol.gif"), otherPicture);
        Form1 &form = openOn({record(QStringLiteral("ETHANOL"), {{Column::SMILES, QStringLiteral("CCO")},
                                                                 {Column::MolWeight, QStringLiteral("47.07")}})});
        trigger(form.ui.mnuEdit);
        trigger(form.ui.mnuFillFromSmiles);

        QCOMPARE(form.ui.mwttxt->text(), QStringLiteral("46.07"));
        QCOMPARE(form.ui.Text8->text(), QStringLiteral("Structures/ethanol_2.gif"));
        QFile other(m_folder->filePath(QStringLiteral("Structures/ethanol.gif")));
        QVERIFY(other.open(QIODevice::ReadOnly));
        // Compared byte for byte, so even rewriting the same picture in another encoding would be
        // noticed.
        QCOMPARE(other.readAll(), otherPicture);
        QVERIFY(!QImageReader(m_folder->filePath(QStringLiteral("Structures/ethanol_2.gif"))).read().isNull());
    }

    void fillFromSmilesThatGivesNothing_data()
    {
        QTest::addColumn<QString>("smiles");
        QTest::addColumn<QString>("reason");

        QTest::newRow("no code") << "" << "There is no SMILES code.";
        QTest::newRow("not a molecule") << "C1CC" << "The SMILES code does not describe a molecule.";
        // 251 atoms is one more than the limit, so the row tests the boundary itself.
        QTest::newRow("too large") << QString(251, QLatin1Char('C')) << "The SMILES code has more than 250 atoms.";
    }

    // The message says why; nothing is filled and no file is written.
    void fillFromSmilesThatGivesNothing()
    {
        QFETCH(QString, smiles);
        QFETCH(QString, reason);

        // Formula and weight start with values that none of the codes gives, so a box that was
        // cleared or filled would show.
        Form1 &form = openOn({record(QStringLiteral("X"), {{Column::SMILES, smiles},
                                                           {Column::MolFormula, QStringLiteral("H2O")},
                                                           {Column::MolWeight, QStringLiteral("18.02")}})});
        trigger(form.ui.mnuEdit);
        trigger(form.ui.mnuFillFromSmiles);

        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyMessage(m_platform.messages.front(), kNotFilled + reason, kVialdexCaption, MessageButtons::Ok,
                      MessageIcon::Critical);
        QCOMPARE(form.ui.mfortxt->text(), QStringLiteral("H2O"));
        QCOMPARE(form.ui.mwttxt->text(), QStringLiteral("18.02"));
        QVERIFY(form.ui.Text8->text().isEmpty());
        // red.gif from init is the only file allowed, so a picture begun and left behind would
        // fail here too.
        QCOMPARE(QDir(m_folder->filePath(QStringLiteral("Structures"))).entryList(QDir::Files), QStringList{"red.gif"});
    }

    // Formula and weight are filled all the same; Image keeps its value.
    void fillFromSmilesWhereNoPictureCanBeSaved()
    {
        Form1 &form =
            openOn({record(QStringLiteral("ETHANOL"), {{Column::SMILES, QStringLiteral("CCO")},
                                                       {Column::Image, QStringLiteral("Structures/red.gif")}})});
        // Done after the window is open. A plain file then takes the folder's name, so the folder
        // can neither be used nor made again, and saving the picture fails.
        QVERIFY(QDir(m_folder->filePath(QStringLiteral("Structures"))).removeRecursively());
        m_folder->writeFile(QStringLiteral("Structures"), "not a folder");
        trigger(form.ui.mnuEdit);
        trigger(form.ui.mnuFillFromSmiles);

        QCOMPARE(form.ui.mfortxt->text(), QStringLiteral("C2H6O"));
        QCOMPARE(form.ui.mwttxt->text(), QStringLiteral("46.07"));
        // The old path stays although its file is now gone: Image changes only when a new picture
        // has been saved.
        QCOMPARE(form.ui.Text8->text(), QStringLiteral("Structures/red.gif"));
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyMessage(
            m_platform.messages.front(),
            QStringLiteral("The formula and weight were filled in, but the structure picture was not saved.\n\n"
                           "The folder %1 cannot be made.")
                .arg(QDir(m_folder->path()).filePath(QStringLiteral("Structures"))),
            kVialdexCaption, MessageButtons::Ok, MessageIcon::Critical);
    }
};

// Makes a main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestSmilesWindow)
#include "test_smiles_window.moc"
