// The record boxes keep a value exactly as it was stored, typed or pasted:
// no-break spaces, every kind of line break, and values of megabytes that
// hold no blank, which the window shows and stores back whole, and which
// their Copy and Cut hand on unchanged. Each record shown is shown from the
// first line of each box.
#include "app/editing/NewEdit.h"
#include "app/editing/SaveDelete.h"
#include "app/navigation/Navigation.h"
#include "app/records/Form1.h"
#include "platform/ScriptedPlatform.h"
#include "platform/TextBoxes.h"
#include "tests/support/WindowTest.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::test;

namespace {

const QChar kNoBreakSpace(0x00A0);
const QChar kLineSeparator(QChar::LineSeparator);
const QChar kParagraphSeparator(QChar::ParagraphSeparator);

TextBox *textBox(Form1 &form, const QString &name)
{
    return form.findChild<TextBox *>(name);
}

Column columnOf(Form1 &form, const QString &name)
{
    for (const BoundBox &bound : form.Data1().boundBoxes())
        if (bound.box->objectName() == name)
            return bound.column;
    throw std::invalid_argument("no such box");
}

// True when the box shows some of its text: pixels in the colour of its
// text (blue in the record boxes) stand in it.
bool showsText(TextBox *box)
{
    const QColor text = box->palette().color(QPalette::Text);
    const QImage shown = box->viewport()->grab().toImage();
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            if (qAbs(pixel.red() - text.red()) + qAbs(pixel.green() - text.green()) + qAbs(pixel.blue() - text.blue())
                < 60)
                return true;
        }
    return false;
}

// An item of the box's own context menu; the menu goes with the box.
QAction *contextMenuAction(TextBox *box, const QString &name)
{
    return box->createStandardContextMenu()->findChild<QAction *>(name);
}

void pasteAtEnd(TextBox *box, const QString &text)
{
    box->moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

class TestTextBoxes : public WindowTest {
    Q_OBJECT

private slots:
    void init() { newFolder(); }
    void cleanup() { closeWindow(); }

    void pastedTextIsStoredAsItIs_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("pasted");
        QTest::newRow("no-break spaces") << "soltxt" << QStringLiteral("10") + kNoBreakSpace + QStringLiteral("g/L");
        QTest::newRow("line separator") << "stptxt"
                                        << QStringLiteral("weigh") + kLineSeparator + QStringLiteral("dissolve");
        QTest::newRow("paragraph separator")
            << "stptxt" << QStringLiteral("weigh") + kParagraphSeparator + QStringLiteral("dissolve");
        QTest::newRow("CR LF, CR and LF") << "stptxt" << QStringLiteral("step 1\r\nstep 2\rstep 3\nstep 4\r\n");
        QTest::newRow("characters Qt keeps for frames")
            << "smilestxt" << QStringLiteral("C") + QChar(0xFDD0) + QStringLiteral("C") + QChar(0xFDD1);
        QTest::newRow("long line without blanks") << "smilestxt" << QString(100000, QLatin1Char('C'));
        QTest::newRow("long line of words") << "stptxt" << QStringLiteral("dissolve ").repeated(20000);
        QTest::newRow("long line of surrogate pairs") << "smilestxt" << QStringLiteral("\U0001D402").repeated(5000);
    }
    void pastedTextIsStoredAsItIs()
    {
        QFETCH(QString, box);
        QFETCH(QString, pasted);
        Form1 &form = openOn({record(QStringLiteral("ACETONE"))});
        const Column column = columnOf(form, box);
        editRecord(form);
        pasteAtEnd(textBox(form, box), pasted);
        QCOMPARE(boxText(textBox(form, box)), pasted);
        updateRecord(form);
        QVERIFY(m_platform.messages.empty());
        QCOMPARE(storedAfterClosing().front()[column], pasted);
    }

    // A new line typed next to a pasted paragraph separator is a line feed;
    // Shift+Enter starts a new line as Enter does.
    void typedTextIsStoredAsItIs()
    {
        Form1 &form = openOn({record(QStringLiteral("ACETONE"))});
        TextBox *box = form.ui.stptxt;
        editRecord(form);
        pasteAtEnd(box, QStringLiteral("weigh") + kParagraphSeparator);
        QTest::keyClicks(box, QStringLiteral("10") + kNoBreakSpace + QStringLiteral("g"));
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, QStringLiteral("dissolve"));
        QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(box, QStringLiteral("filter"));
        const QString expected = QStringLiteral("weigh") + kParagraphSeparator + QStringLiteral("10") + kNoBreakSpace
                                 + QStringLiteral("g\ndissolve\nfilter");
        QCOMPARE(boxText(box), expected);
        updateRecord(form);
        QCOMPARE(storedAfterClosing().front()[Column::STP], expected);
    }

    // A stored value keeps its line breaks when another part of the same
    // box is edited, and a link with a no-break space is stored back as it
    // was though Edit shows it in the link-host box.
    void editedValuesKeepWhatWasNotTouched()
    {
        const QString procedure = QStringLiteral("step 1\r\nstep 2") + kParagraphSeparator + QStringLiteral("step 3")
                                  + kLineSeparator + QString(5000, QLatin1Char('x'));
        const QString link = QStringLiteral("https://example.org/a") + kNoBreakSpace + QStringLiteral("b");
        Form1 &form = openOn({record(QStringLiteral("ACETONE"), {{Column::STP, procedure}, {Column::Link1, link}})});
        QCOMPARE(boxText(form.ui.stptxt), procedure);
        editRecord(form);
        form.ui.stptxt->moveCursor(QTextCursor::End);
        QTest::keyClicks(form.ui.stptxt, QStringLiteral("!"));
        updateRecord(form);
        const ChemicalRecord stored = storedAfterClosing().front();
        QCOMPARE(stored[Column::STP], procedure + QStringLiteral("!"));
        QCOMPARE(stored[Column::Link1], link);
    }

    // Five megabytes without a blank: shown from its beginning, and stored
    // back whole, untouched or edited.
    void valueOfMegabytesIsShownAndStoredBack()
    {
        QString smiles(5 * 1024 * 1024, QLatin1Char('C'));
        smiles[0] = QLatin1Char('N');
        Form1 &form = openOn({record(QStringLiteral("POLYETHYLENE"), {{Column::SMILES, smiles}})});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(boxText(form.ui.smilestxt) == smiles);
        QVERIFY(form.ui.smilestxt->document()->firstBlock().text().startsWith(QStringLiteral("NCCC")));

        editRecord(form);
        setBoxText(form.ui.puritytxt, QStringLiteral("99"));
        updateRecord(form);
        editRecord(form);
        form.ui.smilestxt->moveCursor(QTextCursor::End);
        QTest::keyClicks(form.ui.smilestxt, QStringLiteral("O"));
        updateRecord(form);
        QVERIFY(m_platform.messages.empty());
        const ChemicalRecord stored = storedAfterClosing().front();
        QVERIFY(stored[Column::SMILES] == smiles + QStringLiteral("O")); // no listing of megabytes on failure
        QCOMPARE(stored[Column::Purity], QStringLiteral("99"));
    }

    void copyAndCutHandOnExactly_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("column"); // of the box
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("from"); // the selection, in places of the box's document; -1: Select All
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("handedOn");

        const QString separators = QStringLiteral("weigh") + kLineSeparator + QStringLiteral("dissolve")
                                   + kParagraphSeparator + QStringLiteral("filter");
        const QString noBreak = QStringLiteral("10") + kNoBreakSpace + QStringLiteral("g/L");
        const QString longLine = QStringLiteral("N") + QString(5000, QLatin1Char('C'));
        const QString words = QStringLiteral("dissolve ").repeated(600);
        QTest::newRow("no-break spaces") << "soltxt" << int(Column::Solubility) << noBreak << -1 << -1 << noBreak;
        QTest::newRow("line and paragraph separators")
            << "stptxt" << int(Column::STP) << separators << -1 << -1 << separators;
        QTest::newRow("CR LF, CR and LF") << "stptxt" << int(Column::STP) << "step 1\r\nstep 2\rstep 3\nstep 4" << -1
                                          << -1 << "step 1\r\nstep 2\rstep 3\nstep 4";
        QTest::newRow("line of 5,001 characters")
            << "smilestxt" << int(Column::SMILES) << longLine << -1 << -1 << longLine;
        QTest::newRow("line of words over 2,048 characters")
            << "stptxt" << int(Column::STP) << words << -1 << -1 << words;
        // "step 1" holds places 0 to 5, its break 6, "step 2" begins at 7.
        QTest::newRow("part across a CR LF")
            << "stptxt" << int(Column::STP) << "step 1\r\nstep 2" << 5 << 9 << "1\r\nst";
        // The line is held in blocks of 2,048 characters: places 2046 and
        // 2047 end the first, 2048 is the hidden cut, the second begins at 2049.
        QTest::newRow("part across a hidden cut")
            << "smilestxt" << int(Column::SMILES) << longLine << 2046 << 2052 << "CCCCC";
    }

    // What a box holds is the stored value. Its own Copy and Cut, from the
    // keys or its context menu, hand on exactly the selected characters,
    // and a Cut pasted back in place stores the value unchanged.
    void copyAndCutHandOnExactly()
    {
        QFETCH(QString, box);
        QFETCH(int, column);
        QFETCH(QString, stored);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, handedOn);
        QClipboard *clipboard = QGuiApplication::clipboard();
        for (const bool fromMenu : {false, true}) {
            Form1 &form = openOn({record(QStringLiteral("ACETONE"), {{Column(column), stored}})});
            TextBox *textBox = form.findChild<TextBox *>(box);
            QCOMPARE(boxText(textBox), stored);
            editRecord(form);
            if (from < 0) {
                textBox->selectAll();
            } else {
                QTextCursor cursor = textBox->textCursor();
                cursor.setPosition(from);
                cursor.setPosition(to, QTextCursor::KeepAnchor);
                textBox->setTextCursor(cursor);
            }
            const auto handOn = [textBox, fromMenu](Qt::Key key, const QString &item) {
                if (fromMenu)
                    contextMenuAction(textBox, item)->trigger();
                else
                    QTest::keyClick(textBox, key, Qt::ControlModifier);
            };

            clipboard->clear();
            handOn(Qt::Key_C, QStringLiteral("edit-copy"));
            QCOMPARE(clipboard->text(), handedOn);
            clipboard->clear();
            handOn(Qt::Key_X, QStringLiteral("edit-cut"));
            QCOMPARE(clipboard->text(), handedOn);
            QTest::keyClick(textBox, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(boxText(textBox), stored);

            updateRecord(form);
            QVERIFY(m_platform.messages.empty());
            QCOMPARE(storedAfterClosing().front()[Column(column)], stored);
        }
    }

    void everyDisplayShowsABoxFromItsFirstLine_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("newRecord"); // given up; otherwise an edit of the first record, stored
        QTest::newRow("a box one line high, new record given up") << "melttxt" << true;
        QTest::newRow("a box of several lines, new record given up") << "notetxt" << true;
        QTest::newRow("a box one line high, edited record stored") << "melttxt" << false;
    }

    // Lines typed into a box scroll it down. Whatever record the window
    // shows next, the box shows it from its first line: a box one line high
    // scrolled past its only line would look empty.
    void everyDisplayShowsABoxFromItsFirstLine()
    {
        QFETCH(QString, box);
        QFETCH(bool, newRecord);
        Form1 &form = openOn({record(QStringLiteral("ETHANE"), {{Column::MP, QStringLiteral("-183 °C")},
                                                                {Column::SpecialNote, QStringLiteral("Gas.")}}),
                              record(QStringLiteral("METHANE"), {{Column::MP, QStringLiteral("-182 °C")},
                                                                 {Column::SpecialNote, QStringLiteral("Gas.")}})});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        TextBox *textBox = form.findChild<TextBox *>(box);
        QScrollBar *scrollBar = textBox->verticalScrollBar();
        if (newRecord)
            vialdex::newRecord(form);
        else
            editRecord(form);
        textBox->moveCursor(QTextCursor::End);
        for (int line = 0; line < 12; ++line) {
            QTest::keyClick(textBox, Qt::Key_Return);
            QTest::keyClicks(textBox, QStringLiteral("more"));
        }
        QVERIFY(scrollBar->value() > scrollBar->minimum());

        if (newRecord) {
            textBox->selectAll();
            QTest::keyClick(textBox, Qt::Key_Backspace);
            updateRecord(form); // no name: given up, the first record shown
        } else {
            updateRecord(form);
            QCOMPARE(scrollBar->value(), scrollBar->minimum());
            nextRecord(form);
        }

        QCOMPARE(form.ui.record2label->text(), newRecord ? QStringLiteral("1") : QStringLiteral("2"));
        QCOMPARE(scrollBar->value(), scrollBar->minimum());
        QVERIFY(showsText(textBox));
    }
};

QTEST_MAIN(TestTextBoxes)
#include "test_text_boxes.moc"
