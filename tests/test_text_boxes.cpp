// The record boxes keep a value exactly as it was stored, typed or pasted:
// no-break spaces, every kind of line break, and values of megabytes that
// hold no blank, which the window shows and stores back whole.
#include "support/WindowTest.h"

#include "ScriptedPlatform.h"
#include "editing/NewEdit.h"
#include "editing/SaveDelete.h"
#include "records/Form1.h"
#include "records/TextBoxes.h"

#include <QClipboard>
#include <QGuiApplication>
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
        QTest::newRow("line separator") << "stptxt" << QStringLiteral("weigh") + kLineSeparator + QStringLiteral("dissolve");
        QTest::newRow("paragraph separator") << "stptxt" << QStringLiteral("weigh") + kParagraphSeparator + QStringLiteral("dissolve");
        QTest::newRow("CR LF, CR and LF") << "stptxt" << QStringLiteral("step 1\r\nstep 2\rstep 3\nstep 4\r\n");
        QTest::newRow("characters Qt keeps for frames") << "smilestxt" << QStringLiteral("C") + QChar(0xFDD0) + QStringLiteral("C") + QChar(0xFDD1);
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
};

QTEST_MAIN(TestTextBoxes)
#include "test_text_boxes.moc"
