// Delete: the question, the record gone from the file, a declined and a
// failed delete.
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

// Runs the Delete command of the main window on numbered records and compares three sides of the
// outcome: the messages raised, what the window shows and what the file holds. Each test starts in
// a fresh folder, opens the records, walks to one of them and scripts any answer before it
// triggers Delete, since the question comes up while the command runs. The stored records are
// compared last, after the checks on the window.
class TestDelete : public EditingTest {
    Q_OBJECT

private slots:
    void init() { newFolderWithPictures(); }
    void cleanup() { closeWindow(); }

    void deleteRecord_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("deleted");  // position of the deleted record
        QTest::addColumn<QString>("shown"); // name shown afterwards, empty for none
        QTest::addColumn<QString>("position");
        QTest::addColumn<QColor>("picture");
        QTest::addColumn<bool>("drawn"); // the deleted record has no picture but a SMILES code

        // The following record moves into the freed position: with 7 of 25 deleted, CHEMICAL 08
        // shows at position 7, in blue because 8 is even.
        QTest::newRow("in the middle") << 25 << 7 << numberedName(8) << "7" << QColor(Qt::blue) << false;
        // Nothing follows the last record, so the one before it is expected: CHEMICAL 24 at
        // position 24, again an even number and blue.
        QTest::newRow("the last") << 25 << 25 << numberedName(24) << "24" << QColor(Qt::blue) << false;
        // With the table empty the position reads 0, and the invalid QColor() is the expected
        // colour where no picture shows.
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
        // Record 7 loses its picture file and gets a SMILES code, so the picture it shows before
        // the delete cannot come from a stored file. Record 8 keeps its own file, which is why
        // this row still expects blue.
        if (drawn) {
            records[std::size_t(deleted - 1)][Column::Image] = QString();
            records[std::size_t(deleted - 1)][Column::SMILES] = QStringLiteral("CCO");
        }
        Form1 &form = openOn(records);
        goToRecord(form, deleted);
        // Without a picture on show beforehand, the later check that it has gone would prove
        // nothing.
        QVERIFY(!form.ui.chemstrimagebox->pixmap().isNull());
        m_platform.answerMessage(MessageResult::Yes);
        QStringList shownWhileTold;
        // Starts as true so that the test fails if the hook below never sees the "deleted forever"
        // message; the list above, left empty, would fail its comparison too.
        bool pictureWhileTold = true;
        m_platform.whileShown = [&] {
            // The confirming question is passed over, because the record is rightly still on show
            // while it is asked.
            if (m_platform.messages.empty() || m_platform.messages.back().text != kDeletedText)
                return;
            for (QWidget *box : form.entryFields())
                shownWhileTold << boxText(box);
            shownWhileTold << form.ui.Text5->text() << form.ui.Text8->text();
            pictureWhileTold = !form.ui.chemstrimagebox->pixmap().isNull();
        };

        trigger(form.ui.mnuDelete);

        // One empty string for each entry field, plus two for Text5 and Text8, which the hook adds
        // after them. Comparing whole lists also catches a hook that ran twice for the message.
        QCOMPARE(shownWhileTold, QStringList(qsizetype(form.entryFields().size()) + 2, QString()));
        QVERIFY(!pictureWhileTold);
        QCOMPARE(m_platform.messages.size(), std::size_t(2));
        verifyMessage(m_platform.messages[0], kConfirmDeleteText, QStringLiteral("Delete Current Record"),
                      MessageButtons::YesNo, MessageIcon::Question, 2);
        verifyMessage(m_platform.messages[1], kDeletedText, QStringLiteral("Record Delete Message"),
                      MessageButtons::Ok, MessageIcon::Information);
        QCOMPARE(form.ui.nametxt->toPlainText(), shown);
        QCOMPARE(form.ui.record2label->text(), position);
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), picture);
        QCOMPARE(visibleModeLabel(form), QStringLiteral("Label10"));
        // Holds for the row that deletes the only record. The bound boxes must then be empty and
        // the link button back at its placeholder, with no trace of the deleted values.
        if (shown.isEmpty()) {
            for (const BoundBox &bound : form.Data1().boundBoxes())
                QVERIFY2(boxText(bound.box).isEmpty(), qPrintable(bound.box->objectName()));
            QVERIFY(form.ui.Text5->text().isEmpty());
            QCOMPARE(form.ui.Text1->text(), QStringLiteral("Add Link 1"));

            // Nothing left to delete.
            m_platform.clear();
            trigger(form.ui.mnuDelete);
            // The two messages of the first delete were cleared above, so this one belongs to the
            // second Delete, which must report the empty table without asking for confirmation.
            QCOMPARE(m_platform.messages.size(), std::size_t(1));
            verifyMessage(m_platform.messages[0],
                          QStringLiteral("              Database is empty !!!                             "),
                          QStringLiteral("Database Empty Message"), MessageButtons::Ok, MessageIcon::Information);
        } else {
            QCOMPARE(form.ui.Text1->text(), QStringLiteral("pubchem.example"));
        }

        // Names alone are compared, and the picture and SMILES changes leave them as they were, so
        // a new set of records serves as the base. Position 7 is index 6, CHEMICAL 07.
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
        // Without a scripted answer the question gets its default button, which must also keep the
        // record.
        if (answerNo)
            m_platform.answerMessage(MessageResult::No);

        trigger(form.ui.mnuDelete);

        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        QCOMPARE(m_platform.messages[0].text, kConfirmDeleteText);
        QCOMPARE(form.ui.nametxt->toPlainText(), numberedName(7));
        QCOMPARE(form.ui.Text1->text(), QStringLiteral("pubchem.example"));
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("7"));
        // Whole records are compared here, not just names, so a changed field in any of the 25
        // would show up as well.
        QVERIFY(sameRecords(storedAfterClosing(), before));
    }

    // The record is still there, so the window shows it again and does not
    // claim it was deleted.
    void failedDeleteIsReported()
    {
        const std::vector<ChemicalRecord> before = numberedRecords(25);
        Form1 &form = openOn(before);
        goToRecord(form, 7);
        // Taken before the delete, so that the picture path can be compared with what the window
        // showed then.
        const QString image = form.ui.Text8->text();
        m_platform.answerMessage(MessageResult::Yes);
        // The block comes after opening the window and moving to record 7, so that the delete is
        // the write it hits.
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
        // Record 7 is odd, so its own picture is red; blue would mean that the window had moved on
        // to record 8.
        QCOMPARE(shownPictureColor(form.ui.chemstrimagebox), QColor(Qt::red));
        // The folder standing in the journal's place has to go before the database is read again
        // for the comparison.
        unblockWrites();
        QVERIFY(sameRecords(storedAfterClosing(), before));
    }
};

QTEST_MAIN(TestDelete)
#include "test_delete.moc"
