// First, Last, Next and Previous from the buttons and the View menu: where
// the cursor goes, what the window shows and says, and what the commands
// reset on the way.
#include "app/navigation/Navigation.h"
#include "app/records/Form1.h"
#include "platform/ChameleonButton.h"
#include "platform/ScriptedPlatform.h"
#include "platform/TextBoxes.h"
#include "tests/support/WindowTest.h"

#include <QAction>
#include <QLabel>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::test;

namespace {

// Drives a Form1 window through first, last, next and previous, then compares its title, record
// number, picture and link boxes with expected values. Data rows name the commands as words; run()
// turns a word into a button click or menu choice, while runDirectly() calls the navigation
// function itself. One test class works on three records written once, the other on an empty table
// or on a folder with no database. Every data row gets a newly opened form, so no cursor position
// or caption carries over.
const QString kFirst = QStringLiteral("Vialdex - First Record");
const QString kLast = QStringLiteral("Vialdex - Last Record");
const QString kPlain = QStringLiteral("Vialdex");
const QColor kEditingYellow(0xFF, 0xFF, 0xC0);

// Runs a command the way the user does: "next" clicks nextbtn, "menu:next"
// chooses mnuNext.
void run(Form1 &form, const QString &command)
{
    const bool fromMenu = command.startsWith(QLatin1String("menu:"));
    // The 5 is the length of "menu:", so the two must change together. What remains has to be a
    // non-empty word, because its first letter is read to build the menu item's name.
    const QString name = fromMenu ? command.mid(5) : command;
    if (fromMenu)
        trigger(control<QAction>(form, QStringLiteral("mnu") + name.at(0).toUpper() + name.mid(1)));
    else
        click(control<ChameleonButton>(form, name + QStringLiteral("btn")));
}

// The command itself, for a window whose buttons and menu items are off.
void runDirectly(Form1 &form, const QString &command)
{
    // A word that matches none of the three tests runs previousRecord(), so a misspelt command in
    // a data row moves back instead of failing.
    if (command == QLatin1String("first"))
        firstRecord(form);
    else if (command == QLatin1String("last"))
        lastRecord(form);
    else if (command == QLatin1String("next"))
        nextRecord(form);
    else
        previousRecord(form);
}

// The commands run in order on the same form, each starting where the one before left the cursor:
// "last,previous" goes from A to C and then to B.
void runAll(Form1 &form, const QString &commands)
{
    for (const QString &command : commands.split(QLatin1Char(','), Qt::SkipEmptyParts))
        run(form, command);
}

} // namespace

class TestNavigation : public QObject {
    Q_OBJECT

    ProgramFolder m_folder;
    // Members are destroyed in reverse order of declaration, so a form still open goes before the
    // platform and the folder it was opened with. Keep m_form last.
    ScriptedPlatform m_platform;
    std::unique_ptr<Form1> m_form;

private slots:
    // Three records: each with its own picture and link 1; B without link 2.
    void initTestCase()
    {
        // The colours follow the order of the records, since moves() looks them up by index: red
        // for A, green for B, blue for C.
        m_folder.writePicture(QStringLiteral("Structures/a.gif"), Qt::red);
        m_folder.writePicture(QStringLiteral("Structures/b.gif"), Qt::green);
        m_folder.writePicture(QStringLiteral("Structures/c.gif"), Qt::blue);
        std::vector<ChemicalRecord> records;
        for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
            // The stored picture path names a Windows folder, while moves() expects Text5 to show
            // the file of that name under m_folder, so the rows cover that translation as well.
            records.push_back(record(
                name.toUpper(),
                {
                    {Column::Image, QStringLiteral("C:\\Vialdex\\Structures\\%1.gif").arg(name)},
                    {Column::Link1, QStringLiteral("https://www.%1.example/compound").arg(name)},
                    {Column::Link2,
                     name == QLatin1String("b") ? QString() : QStringLiteral("https://%1.nist.example/").arg(name)},
                }));
        }
        m_folder.writeDatabase(records);
    }

    void init()
    {
        // Clearing comes before opening, so a message shown while the form opens also counts
        // against the empty list that moves() expects.
        m_platform.clear();
        m_form = openForm(m_folder, m_platform);
    }

    // Destroys the form after each row. Otherwise init() would build the next form while the old
    // one was still alive, since the assignment releases the old one last.
    void cleanup() { m_form.reset(); }

    // The caption tells a move from an attempt to pass the end. From A, "next,next" reaches C
    // under the plain title; only a third next, which stays on C, brings up the last-record title.
    // The first and last commands show theirs at once.
    void moves_data()
    {
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");

        QTest::newRow("first on the first") << "first" << "A" << kFirst;
        QTest::newRow("last") << "last" << "C" << kLast;
        QTest::newRow("last on the last") << "last,last" << "C" << kLast;
        QTest::newRow("next") << "next" << "B" << kPlain;
        QTest::newRow("next onto the last") << "next,next" << "C" << kPlain;
        QTest::newRow("next on the last stays") << "next,next,next" << "C" << kLast;
        QTest::newRow("next on the last, twice") << "last,next,next" << "C" << kLast;
        QTest::newRow("previous on the first stays") << "previous" << "A" << kFirst;
        QTest::newRow("previous") << "last,previous" << "B" << kPlain;
        QTest::newRow("previous onto the first") << "last,previous,previous" << "A" << kPlain;
        QTest::newRow("first after moving") << "next,next,first" << "A" << kFirst;
        QTest::newRow("menu first") << "last,menu:first" << "A" << kFirst;
        QTest::newRow("menu last") << "menu:last" << "C" << kLast;
        QTest::newRow("menu next") << "menu:next" << "B" << kPlain;
        QTest::newRow("menu previous") << "last,menu:previous" << "B" << kPlain;
        QTest::newRow("menu next past the end") << "last,menu:next" << "C" << kLast;
        QTest::newRow("menu previous past the start") << "menu:previous" << "A" << kFirst;
    }

    // Never wraps; the position, picture, path and link hosts are those of
    // the record the cursor ends on.
    void moves()
    {
        QFETCH(QString, commands);
        QFETCH(QString, name);
        QFETCH(QString, caption);

        runAll(*m_form, commands);

        const Form1::Controls &ui = m_form->ui;
        const QString letter = name.toLower();
        const QColor colors[] = {Qt::red, Qt::green, Qt::blue};
        // Turns the name into a zero-based position: "C" gives 2, so the label must read 3 and the
        // picture be blue. Another record would need its own entry in colors.
        const int index = name.at(0).unicode() - 'A';
        QCOMPARE(ui.nametxt->toPlainText(), name);
        QCOMPARE(m_form->windowTitle(), caption);
        QCOMPARE(ui.record2label->text(), QString::number(index + 1));
        QCOMPARE(ui.Text5->text(), m_folder.filePath(QStringLiteral("Structures/%1.gif").arg(letter)));
        QCOMPARE(shownPictureColor(ui.chemstrimagebox), colors[index]);
        QCOMPARE(ui.Text1->text(), QStringLiteral("%1.example").arg(letter));
        QCOMPARE(ui.Text2->text(), name == QLatin1String("B") ? QStringLiteral("Add Link 2")
                                                              : QStringLiteral("%1.nist.example").arg(letter));
        QCOMPARE(ui.mnuLink2->isEnabled(), name != QLatin1String("B"));
        QVERIFY(m_platform.messages.empty());
    }

    // The four commands reset different things, and the columns pin down which: only next whitens
    // the fields, only last turns the link boxes off, and only previous leaves the Previous button
    // and menu item disabled.
    void presentation_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("backgroundsWhite");
        QTest::addColumn<bool>("enablesPrevious");
        QTest::addColumn<bool>("disablesLinkHosts");

        QTest::newRow("first") << "first" << false << true << false;
        QTest::newRow("last") << "last" << false << true << true;
        QTest::newRow("next") << "next" << true << true << false;
        QTest::newRow("previous") << "previous" << false << false << false;
    }

    // Every command goes back to the Normal presentation as far as its
    // steps go, from a window left as an editing mode leaves it.
    void presentation()
    {
        QFETCH(QString, command);
        QFETCH(bool, backgroundsWhite);
        QFETCH(bool, enablesPrevious);
        QFETCH(bool, disablesLinkHosts);

        Form1::Controls &ui = m_form->ui;
        // Each setting is the opposite of what a reset would leave, so a step that is skipped
        // shows up in the checks below.
        m_form->unlockEntryFields();
        m_form->setEntryFieldsBackground(kEditingYellow);
        ui.Text1->setEnabled(true);
        ui.Text2->setEnabled(true);
        ui.browsebtn->setEnabled(true);
        ui.previousbtn->setEnabled(false);
        ui.mnuPrevious->setEnabled(false);
        ui.searchtxt->setText(QStringLiteral("ACETONE"));

        runDirectly(*m_form, command);

        QVERIFY(ui.searchtxt->text().isEmpty());
        for (QWidget *field : m_form->entryFields()) {
            QVERIFY2(isBoxLocked(field), qPrintable(field->objectName()));
            QCOMPARE(boxBackground(field), backgroundsWhite ? QColor(Qt::white) : kEditingYellow);
        }
        QVERIFY(!ui.browsebtn->isEnabled());
        QCOMPARE(ui.previousbtn->isEnabled(), enablesPrevious);
        QCOMPARE(ui.mnuPrevious->isEnabled(), enablesPrevious);
        QCOMPARE(ui.Text1->isEnabled(), !disablesLinkHosts);
        QCOMPARE(ui.Text2->isEnabled(), !disablesLinkHosts);
    }

    // The Previous button stays usable on the first record, Next on the last.
    void endsDisableNothing()
    {
        // The form opens on A, so this previous has nowhere to go.
        run(*m_form, QStringLiteral("previous"));
        QVERIFY(m_form->ui.previousbtn->isEnabled());
        run(*m_form, QStringLiteral("last"));
        run(*m_form, QStringLiteral("next"));
        QVERIFY(m_form->ui.nextbtn->isEnabled());
        QVERIFY(m_form->ui.mnuNext->isEnabled());
    }
};

// The same commands on a table without records and without a record set.
class TestNavigationWithoutRecords : public QObject {
    Q_OBJECT

    ScriptedPlatform m_platform;

private slots:
    void init() { m_platform.clear(); }

    void emptyTable_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::newRow("first") << "first" << kFirst;
        QTest::newRow("last") << "last" << kLast;
        QTest::newRow("next") << "next" << kLast;
        QTest::newRow("previous") << "previous" << kFirst;
    }

    void emptyTable()
    {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        // Declared before the form, so the form is destroyed first and the folder outlives it.
        ProgramFolder folder;
        folder.writeDatabase({});
        auto form = openForm(folder, m_platform);

        run(*form, command);
        QCOMPARE(form->windowTitle(), caption);
        QCOMPARE(form->ui.record2label->text(), QStringLiteral("0"));
        QCOMPARE(form->ui.Text1->text(), QStringLiteral("Add Link 1"));
        QCOMPARE(form->ui.Text2->text(), QStringLiteral("Add Link 2"));
        QVERIFY(form->ui.chemstrimagebox->pixmap().isNull());
        QVERIFY(m_platform.messages.empty());
    }

    // Without a record set, first and last still set their captions, while next and previous leave
    // the plain title; on an empty table those two show the end captions.
    void noRecordSet_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::newRow("first") << "first" << kFirst;
        QTest::newRow("last") << "last" << kLast;
        QTest::newRow("next") << "next" << kPlain;
        QTest::newRow("previous") << "previous" << kPlain;
    }

    // Each step that needs the records is skipped; the others still run,
    // and no further message is shown.
    void noRecordSet()
    {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        ProgramFolder folder;
        auto form = openForm(folder, m_platform);
        QCOMPARE(m_platform.messages.size(), std::size_t(1)); // the open failure
        // For next and previous the caption stays as it was, so the emptied search box is what
        // proves the command ran.
        form->ui.searchtxt->setText(QStringLiteral("x"));

        run(*form, command);
        QCOMPARE(form->windowTitle(), caption);
        QVERIFY(form->ui.searchtxt->text().isEmpty());
        QCOMPARE(form->ui.record2label->text(), QStringLiteral("0"));
        QCOMPARE(form->ui.Text1->text(), QStringLiteral("Add Link 1"));
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        // Neither opening the form nor moving may create the missing database file.
        QVERIFY(!QFile::exists(folder.databasePath()));
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestNavigation records;
    TestNavigationWithoutRecords none;
    // The single | runs both classes even when one fails, where || would skip the second after a
    // failure in the first. The exit code is nonzero if either reports failures.
    return QTest::qExec(&records, argc, argv) | QTest::qExec(&none, argc, argv);
}

#include "test_navigation.moc"
