// New and Edit: the record they open, numbered and shown with its full links.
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

// Opens a new record and an existing one through the menu and checks the number, boxes, picture
// and mode label that the window then shows. New starts with blank boxes, while Edit keeps the
// current record and swaps the short link hosts for the full links. One test goes on to type
// values, choose a picture and save, then opens the window again on the same folder to read the
// record back from the file.
class TestNewEdit : public EditingTest {
    Q_OBJECT

private slots:
    void init() { newFolderWithPictures(); }
    void cleanup() { closeWindow(); }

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
        // The boxes tied to the data are taken from the list that Data1 gives, so a box added
        // there is covered too. Text1, Text2 and Text5 get checks of their own below.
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
        // keyClicks sends key events and so types the way a user does, which setText would not.
        // The link is typed into Text1, the box on show, and is found in Link1txt after the
        // restart.
        QTest::keyClicks(form.ui.nametxt, QStringLiteral("SODIUM AZIDE"));
        QTest::keyClicks(form.ui.mfortxt, QStringLiteral("NaN3"));
        QTest::keyClicks(form.ui.notetxt, QStringLiteral("Very toxic."));
        QTest::keyClicks(form.ui.Text1, QStringLiteral("https://www.pubchem.example/compound/33557"));
        const QString picture = m_folder->filePath(QStringLiteral("Structures/green.gif"));
        m_platform.answerFileDialog(picture);
        form.ui.browsebtn->click();

        trigger(form.ui.mnuUpdate);

        QVERIFY(m_platform.messages.empty());
        // The count has grown from 25 to 26, but the window is back on record 7, so none of the
        // typed values may show below.
        QCOMPARE(form.Data1().recordset().RecordCount(), 26);
        QCOMPARE(form.ui.nametxt->toPlainText(), numberedName(7));
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("7"));
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(Qt::red));
        QCOMPARE(form.ui.Text1->text(), QStringLiteral("pubchem.example"));
        QCOMPARE(form.ui.Text2->text(), QStringLiteral("webbook.nist.example"));

        // The second open reads the same folder, so what shows from here on came from the file and
        // not from the boxes typed into.
        Form1 &again = open();
        lastRecord(again);
        QCOMPARE(again.ui.record2label->text(), QStringLiteral("26"));
        QCOMPARE(again.ui.nametxt->toPlainText(), QStringLiteral("SODIUM AZIDE"));
        QCOMPARE(again.ui.mfortxt->text(), QStringLiteral("NaN3"));
        QCOMPARE(again.ui.notetxt->toPlainText(), QStringLiteral("Very toxic."));
        QCOMPARE(again.ui.Text8->text(), QStringLiteral("Structures/green.gif"));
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
        // Index 6 is record 7, as the vector counts from zero. The link is changed before openOn
        // gets the records, so the window reads it from the database.
        records[6][Column::Link1] = link1;
        Form1 &form = openOn(records);
        goToRecord(form, 7);

        trigger(form.ui.mnuEdit);

        QCOMPARE(form.ui.record2label->text(), QStringLiteral("7"));
        QCOMPARE(form.ui.nametxt->toPlainText(), numberedName(7));
        QCOMPARE(form.ui.CAStxt->text(), QStringLiteral("7-00-5"));
        // While editing, the box holds the whole link, not the host. In the row without a link it
        // has to be empty, since a prompt left there could be taken for a typed link.
        QCOMPARE(form.ui.Text1->text(), link1);
        QCOMPARE(form.ui.Text2->text(), QStringLiteral("http://webbook.nist.example/cgi?ID=7"));
        QCOMPARE(form.ui.Text2->cursorPosition(), 0); // a long link shows its beginning
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(Qt::red));
        QCOMPARE(visibleModeLabel(form), QStringLiteral("Label9"));
    }
};

QTEST_MAIN(TestNewEdit)
#include "test_new_edit.moc"
