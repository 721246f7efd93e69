// The record list beside the main window: any-part search through the text
// index, the list following the main window's changes, the index mended
// after other programs' changes, and choosing a record.
#include "app/recordlist/RecordListWindow.h"
#include "app/records/Form1.h"
#include "platform/ScriptedPlatform.h"
#include "platform/TextBoxes.h"
#include "tests/support/SqliteShell.h"
#include "tests/support/WindowTest.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QScreen>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::test;

namespace {

// Fills the six columns that the search tests aim at besides plain names. The weight may be left
// out, which stores an empty value; it is passed last so that it can default.
ChemicalRecord chemical(const QString &name, const QString &cas, const QString &ec, const QString &formula,
                        const QString &smiles, const QString &iupac, const QString &weight = {})
{
    return record(name, {{Column::CAS, cas}, {Column::EC, ec}, {Column::MolFormula, formula},
                         {Column::SMILES, smiles}, {Column::IUPAC, iupac}, {Column::MolWeight, weight}});
}

// Real chemicals, and names that hold what LIKE and FTS5 read as syntax.
std::vector<ChemicalRecord> fixture()
{
    // The order matters: it is the table order the tests expect, and positions are counted in it,
    // with ACETIC ACID at 2, BENZENE at 4 and TESTOSTERONE at 8. A record added or moved here
    // shifts those numbers, and one that holds a searched fragment such as "z" or "ol" changes the
    // expected lists.
    return {
        chemical("ACETONE", "67-64-1", "200-662-2", "C3H6O", "CC(C)=O", "propan-2-one", "58.08"),
        chemical("ACETIC ACID", "64-19-7", "200-580-7", "C2H4O2", "CC(=O)O", "ethanoic acid", "60.05"),
        chemical("ETHYL ACETATE", "141-78-6", "205-500-4", "C4H8O2", "CCOC(C)=O", "ethyl ethanoate", "88.11"),
        chemical("BENZENE", "71-43-2", "200-753-7", "C6H6", "c1ccccc1", "benzene", "78.11"),
        record(QStringLiteral("ETHANOL 50%")),
        record(QStringLiteral("SULFUR_DIOXIDE")),
        record(QStringLiteral("\"NEAR\" AND TEST*")),
        chemical("TESTOSTERONE", "58-22-0", "200-370-5", "C19H28O2", "", "", "288.42"),
        record(QStringLiteral("Äthylalkohol")),
    };
}

// Compared character for character with the status line in refusedWhileEditing(), so a change of
// wording in the window has to be made here too.
const QString kEditingRefusal =
    QStringLiteral("The main window has a record open in New Data or Edit Data mode. Save it with "
                   "Record > Update (Ctrl+U) before choosing another record.");

} // namespace

// The slots share m_list, which openList() sets and the small accessors read, so a test calls
// openList() before it types or reads the list. Qt Test runs init() and cleanup() around each data
// row as well, so no row sees the file another row changed.
class TestRecordList : public WindowTest {
    Q_OBJECT

    RecordListWindow *m_list = nullptr;

    // Goes through the menu item as a user would, then finds the window among the children of the
    // form. After the main window is opened again, this has to be called again, because m_list
    // still points at the list of the earlier window.
    RecordListWindow &openList(Form1 &form)
    {
        trigger(form.ui.mnuRecordList);
        m_list = form.findChild<RecordListWindow *>();
        return *m_list;
    }
    QLineEdit *searchBox() { return m_list->findChild<QLineEdit *>(QStringLiteral("searchBox")); }
    QTableView *table() { return m_list->findChild<QTableView *>(QStringLiteral("recordTable")); }
    QString count() { return m_list->findChild<QLabel *>(QStringLiteral("countLabel"))->text(); }
    QString status() { return m_list->findChild<QLabel *>(QStringLiteral("statusLine"))->text(); }

    // Typed key by key; text beyond Latin-1 keys arrives as from an input
    // method, at once.
    void type(const QString &text)
    {
        // Clearing first makes the text replace the earlier query instead of extending it. With an
        // empty text nothing is typed afterwards, so type(QString()) just empties the box.
        searchBox()->clear();
        bool latin1 = true;
        // The limit is 0x80: "ACET" goes through as key clicks, while "Ä" (U+00C4) sends the whole
        // text through insert().
        for (QChar c : text)
            latin1 = latin1 && c.unicode() < 0x80;
        if (latin1)
            QTest::keyClicks(searchBox(), text);
        else
            searchBox()->insert(text);
    }

    // The names listed, top to bottom.
    QStringList listed()
    {
        QStringList names;
        // Reads what the model holds at this moment, not what is painted. While a long result is
        // still being loaded this is only its first part, as manyHits() relies on. Column 0 is the
        // model's own column, so names are found even when the header sections were moved.
        const QAbstractItemModel *model = table()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        return names;
    }

    // The file as another program leaves it: the window lets go of it, the
    // sqlite3 shell runs the statements, the window opens it again.
    Form1 &changedByShell(const QString &statements)
    {
        // The window is closed before the shell runs, so the statements meet a file that the
        // program no longer holds open.
        closeWindow();
        const auto [code, output] = sqliteShell(m_folder->databasePath(), statements);
        // QVERIFY leaves a test with a plain return, which a function returning a reference cannot
        // do, so a failed shell run ends the whole test program with its output.
        if (code != 0)
            qFatal("sqlite3 failed: %s", qPrintable(output));
        // This is a new opening of the window; callers go on with the returned form, not with one
        // they held before.
        return open();
    }

private slots:
    void init() { newFolder(); }
    void cleanup() { closeWindow(); }

    void menuItem()
    {
        Form1 &form = openOn(fixture());
        QAction *item = form.ui.mnuRecordList;
        QCOMPARE(item->text(), QStringLiteral("&Record List"));
        QCOMPARE(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
        QVERIFY(form.ui.mnuView->actions().contains(item));
        RecordListWindow &list = openList(form);
        QVERIFY(list.isVisible());
        QCOMPARE(list.windowTitle(), QStringLiteral("Record List"));
        QVERIFY(list.isWindow());
        QStringList titles;
        for (int column = 0; column < table()->model()->columnCount(); ++column)
            titles << table()->model()->headerData(column, Qt::Horizontal).toString();
        // The model's columns in their own order. Other tests use these numbers: 0 is the name, 1
        // the CAS number and 3 the weight.
        QCOMPARE(titles, QStringList({"Chemical Name", "CAS Registry Number", "Molecular Formula", "Mol. Weight",
                                      "EC Number", "IUPAC Name"}));
        // Row 1 is ACETIC ACID, the second record of the fixture, since an unsorted list follows
        // the table order.
        QCOMPARE(table()->model()->index(1, 1).data().toString(), QStringLiteral("64-19-7"));
        QCOMPARE(table()->model()->index(1, 3).data().toString(), QStringLiteral("60.05"));
        // Looks only at direct children of the list that are shown and can take the focus. Inner
        // parts, such as the viewport and headers of the table, have another parent and need no
        // accessible name of their own here.
        for (QWidget *control : list.findChildren<QWidget *>())
            if (control->focusPolicy() != Qt::NoFocus && control->isVisibleTo(&list)
                && control->parentWidget() == &list)
                QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        // A second use brings the same window forward.
        trigger(form.ui.mnuRecordList);
        // Counting the children shows that the second trigger reused the window: a second instance
        // would make this 2.
        QCOMPARE(form.findChildren<RecordListWindow *>().size(), 1);
    }

    // Without a remembered place, the list opens over the middle of the
    // main window, wholly on the screen.
    void firstPlaceOverTheMainWindow()
    {
        Form1 &form = openOn(fixture());
        RecordListWindow &list = openList(form);
        QVERIFY(list.screen()->availableGeometry().contains(list.frameGeometry()));
        // Compares the centres of the two frames. The sum of the horizontal and vertical distance
        // may reach 40 pixels: an offset of 15 and 20 gives 35 and passes, one of 30 and 20 gives
        // 50 and fails.
        const QPoint offset = list.frameGeometry().center() - form.frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 40, qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
    }

    // Each row holds a query and the names it must list in table order. Blanks separate words; a
    // record has to hold all of them, in any order and in any of the searched columns, and a word
    // may match in the middle of a value.
    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("names");
        const QStringList all = namesOf(fixture());
        QTest::newRow("empty: all in order") << "" << all;
        QTest::newRow("blanks only") << "   " << all;
        QTest::newRow("part of a name") << "acet" << QStringList{"ACETONE", "ACETIC ACID", "ETHYL ACETATE"};
        QTest::newRow("capitals") << "ACET" << QStringList{"ACETONE", "ACETIC ACID", "ETHYL ACETATE"};
        QTest::newRow("mixed case") << "aCeTiC" << QStringList{"ACETIC ACID"};
        QTest::newRow("two words, either order") << "acid acet" << QStringList{"ACETIC ACID"};
        // "ac" alone would also hit ACETONE and ACETIC ACID; "ethyl" leaves only ETHYL ACETATE.
        // Äthylalkohol stays out because "ä" is not taken for "e" or "a".
        QTest::newRow("two words, one short") << "ac ethyl" << QStringList{"ETHYL ACETATE"};
        // The name holds "acetone" and the IUPAC column "propan", so words are matched against the
        // record as a whole, not against one column.
        QTest::newRow("words in two columns") << "acetone propan" << QStringList{"ACETONE"};
        QTest::newRow("a word no record holds") << "acet xyzzy" << QStringList{};
        QTest::newRow("CAS with hyphens") << "64-19-7" << QStringList{"ACETIC ACID"};
        // The digits are found though the stored value is 64-19-7. The index keeps a form without
        // hyphens for this, the CASDigits column that indexReadableByTheShell() reads.
        QTest::newRow("CAS without hyphens") << "64197" << QStringList{"ACETIC ACID"};
        QTest::newRow("part of a CAS") << "4-19" << QStringList{"ACETIC ACID"};
        QTest::newRow("EC with hyphens") << "200-662-2" << QStringList{"ACETONE"};
        QTest::newRow("EC without hyphens") << "2006622" << QStringList{"ACETONE"};
        // ETHYL ACETATE stays out: its EC number begins with 205.
        QTest::newRow("part of EC numbers")
            << "200-" << QStringList{"ACETONE", "ACETIC ACID", "BENZENE", "TESTOSTERONE"};
        QTest::newRow("formula") << "c2h4o2" << QStringList{"ACETIC ACID"};
        // C4H8O2 holds the fragment; C19H28O2 does not, since a 2 stands between its H and its 8.
        QTest::newRow("part of formulas") << "H8O2" << QStringList{"ETHYL ACETATE"};
        // Brackets and the equals sign are ordinary characters here. ACETIC ACID, with CC(=O)O,
        // lacks this exact sequence.
        QTest::newRow("SMILES fragment") << "C(C)=O" << QStringList{"ACETONE", "ETHYL ACETATE"};
        QTest::newRow("aromatic SMILES") << "cccc" << QStringList{"BENZENE"};
        QTest::newRow("IUPAC name") << "ethanoate" << QStringList{"ETHYL ACETATE"};
        QTest::newRow("one character") << "z" << QStringList{"BENZENE"};
        // In a LIKE pattern a bare % matches anything and would list all nine records, so it has
        // to be escaped.
        QTest::newRow("percent taken literally") << "%" << QStringList{"ETHANOL 50%"};
        QTest::newRow("percent in a longer word") << "50%" << QStringList{"ETHANOL 50%"};
        // A bare _ in LIKE stands for any one character, and again would match all the names.
        QTest::newRow("underscore taken literally") << "_" << QStringList{"SULFUR_DIOXIDE"};
        QTest::newRow("underscore in a longer word") << "r_d" << QStringList{"SULFUR_DIOXIDE"};
        QTest::newRow("a double quote") << "\"" << QStringList{"\"NEAR\" AND TEST*"};
        QTest::newRow("quoted word") << "\"near\"" << QStringList{"\"NEAR\" AND TEST*"};
        QTest::newRow("an unbalanced quote") << "\"near" << QStringList{"\"NEAR\" AND TEST*"};
        // Read as an FTS5 prefix query, this would find TESTOSTERONE too; as plain text it needs
        // the star itself.
        QTest::newRow("star taken literally") << "test*" << QStringList{"\"NEAR\" AND TEST*"};
        QTest::newRow("star alone") << "*" << QStringList{"\"NEAR\" AND TEST*"};
        QTest::newRow("NEAR as a word") << "NEAR" << QStringList{"\"NEAR\" AND TEST*"};
        QTest::newRow("NEAR group as text") << "NEAR(acid" << QStringList{};
        // As an operator AND would need a second operand. Taken as a word it must occur in the
        // record, and ACETIC ACID holds no "and", so nothing is listed.
        QTest::newRow("AND as a word, not an operator") << "acid AND" << QStringList{};
        QTest::newRow("AND held by a name") << "near and" << QStringList{"\"NEAR\" AND TEST*"};
        QTest::newRow("OR and NOT as words") << "acid OR NOT" << QStringList{};
        // As an FTS5 column filter this would list the three names with "acet". No record holds
        // the text with its colon.
        QTest::newRow("column filter syntax as text") << "Name:acet" << QStringList{};
        // SQLite's built-in LIKE ignores case for ASCII letters only, so these two rows need case
        // folding that goes beyond it, for a longer word and for a single letter.
        QTest::newRow("non-ASCII letters, other case") << "ÄTHYL" << QStringList{"Äthylalkohol"};
        QTest::newRow("one non-ASCII letter") << "ä" << QStringList{"Äthylalkohol"};
    }

    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, names);
        Form1 &form = openOn(fixture());
        openList(form);
        type(query);
        // Compared right after the typing, without waiting: a result this small has to be complete
        // by the time the keystroke has been handled.
        QCOMPARE(listed(), names);
        QCOMPARE(count(),
                 names.size() == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(names.size()));
        // Text that resembles query syntax must not end in an error message either.
        QVERIFY(m_platform.messages.empty());
    }

    void countWithThousands()
    {
        QCOMPARE(recordCountText(0), QStringLiteral("0 records"));
        QCOMPARE(recordCountText(1), QStringLiteral("1 record"));
        QCOMPARE(recordCountText(1234), QStringLiteral("1,234 records"));
        QCOMPARE(recordCountText(1000000), QStringLiteral("1,000,000 records"));
    }

    // Narrowing follows each keystroke, and widening as well.
    void narrowsAsTyped()
    {
        // The query grows to "acetic" and shrinks to "aceti", which still fits ACETIC ACID alone,
        // then to "acet", which fits three names again. With " z" added, a record needs both
        // words: BENZENE has the z but no "acet", so the list is empty.
        Form1 &form = openOn(fixture());
        openList(form);
        QTest::keyClicks(searchBox(), QStringLiteral("ace"));
        QCOMPARE(listed(), QStringList({"ACETONE", "ACETIC ACID", "ETHYL ACETATE"}));
        QTest::keyClicks(searchBox(), QStringLiteral("tic"));
        QCOMPARE(listed(), QStringList({"ACETIC ACID"}));
        QTest::keyClick(searchBox(), Qt::Key_Backspace);
        QCOMPARE(listed(), QStringList({"ACETIC ACID"}));
        QTest::keyClick(searchBox(), Qt::Key_Backspace);
        QCOMPARE(listed(), QStringList({"ACETONE", "ACETIC ACID", "ETHYL ACETATE"}));
        QTest::keyClicks(searchBox(), QStringLiteral(" z"));
        QCOMPARE(listed(), QStringList());
    }

    // Many hits: the first screens at once, the rest and the count just
    // after; a keystroke in between leaves only its own hits.
    void manyHits_data()
    {
        QTest::addColumn<bool>("byName");
        QTest::newRow("table order") << false;
        QTest::newRow("A to Z") << true;
    }

    void manyHits()
    {
        QFETCH(bool, byName);
        std::vector<ChemicalRecord> salts;
        // Padding to three digits, from SALT 000 to SALT 299, makes the A to Z order equal to the
        // table order, so both data rows can expect the same list.
        for (int i = 0; i < 300; ++i)
            salts.push_back(record(QStringLiteral("SALT %1").arg(i, 3, 10, QLatin1Char('0'))));
        Form1 &form = openOn(salts);
        // Sorted before the list is opened, so the list has to take over an order that is already
        // in force.
        if (byName)
            trigger(form.ui.mnuSortAZ);
        openList(form);
        QStringList all = namesOf(salts);
        type(QStringLiteral("salt"));
        // No events have been processed since the last key, so this sees just the first 256 of the
        // 300 hits, and the count still shows its waiting text.
        QCOMPARE(table()->model()->rowCount(), 256);
        QCOMPARE(listed(), all.mid(0, 256));
        QCOMPARE(count(), QStringLiteral("Counting records..."));
        // QTRY_COMPARE lets the event loop run until the text fits or its time is up; meanwhile
        // the remaining 44 rows arrive and the count is finished.
        QTRY_COMPARE(count(), QStringLiteral("300 records"));
        QCOMPARE(listed(), all);

        type(QStringLiteral("salt"));
        // Follows the search for "salt" before its remaining rows could be fetched. Leftover work
        // of that search must not add its rows or its count of 300 to the new result.
        QTest::keyClicks(searchBox(), QStringLiteral(" 29"));
        // Three names end in 29 (029, 129 and 229) and ten run from 290 to 299, which makes 13.
        QTRY_COMPARE(count(), QStringLiteral("13 records"));
        QCOMPARE(listed(), QStringList({"SALT 029", "SALT 129", "SALT 229", "SALT 290", "SALT 291", "SALT 292",
                                        "SALT 293", "SALT 294", "SALT 295", "SALT 296", "SALT 297", "SALT 298",
                                        "SALT 299"}));
    }

    // A save, a delete, a sort and Clear Database in the main window show in
    // the open list without the user asking.
    void followsTheMainWindow()
    {
        Form1 &form = openOn(fixture());
        openList(form);
        type(QStringLiteral("ol"));
        QCOMPARE(listed(), QStringList({"ETHANOL 50%", "Äthylalkohol"}));

        trigger(form.ui.mnuNew);
        QTest::keyClicks(form.ui.nametxt, QStringLiteral("methanol"));
        QTest::keyClicks(form.ui.CAStxt, QStringLiteral("67-56-1"));
        trigger(form.ui.mnuUpdate);
        // The query "ol" was not touched. The new record joins the list by itself, at the end
        // because it is last in table order, and in capitals though it was typed in small letters.
        QCOMPARE(listed(), QStringList({"ETHANOL 50%", "Äthylalkohol", "METHANOL"}));
        // Finds the new record by its digits, so saving has updated the index and not just the
        // rows on display.
        type(QStringLiteral("67561"));
        QCOMPARE(listed(), QStringList({"METHANOL"}));

        // Edited: found by its new name, no longer by its old one.
        trigger(form.ui.mnuLast);
        // The move to the last record has put METHANOL in the boxes, so this edit changes the
        // record just added. Its old CAS number stays.
        trigger(form.ui.mnuEdit);
        QTest::keyClick(form.ui.nametxt, Qt::Key_End);
        QTest::keyClicks(form.ui.nametxt, QStringLiteral(" ABSOLUTE"));
        trigger(form.ui.mnuUpdate);
        type(QStringLiteral("absolute"));
        QCOMPARE(listed(), QStringList({"METHANOL ABSOLUTE"}));

        // The answer is prepared before the command, because the question is asked and answered
        // while trigger() is still running.
        m_platform.answerMessage(MessageResult::Yes);
        trigger(form.ui.mnuDelete);
        QCOMPARE(listed(), QStringList());
        QCOMPARE(count(), QStringLiteral("0 records"));

        // The empty query lists all records again, so that the first and last name of the whole
        // order can be checked.
        type(QString());
        trigger(form.ui.mnuSortZA);
        QCOMPARE(listed().first(), QStringLiteral("Äthylalkohol"));
        QCOMPARE(listed().last(), QStringLiteral("\"NEAR\" AND TEST*"));
        type(QStringLiteral("acet"));
        // Z to A puts ACETONE before ACETIC ACID, as O comes after I. The reverse order below
        // shows that a sort also reaches a list narrowed by a query.
        QCOMPARE(listed(), QStringList({"ETHYL ACETATE", "ACETONE", "ACETIC ACID"}));
        trigger(form.ui.mnuSortAZ);
        QCOMPARE(listed(), QStringList({"ACETIC ACID", "ACETONE", "ETHYL ACETATE"}));

        m_platform.answerMessage(MessageResult::Yes);
        trigger(form.ui.mnuClearDB);
        QCOMPARE(listed(), QStringList());
        // With the query gone, a count of 0 means the table itself is empty, not merely that
        // nothing holds "acet".
        type(QString());
        QCOMPARE(count(), QStringLiteral("0 records"));
    }

    // Sorting by a column of the list, and back to the main window's order.
    void sortsByColumn()
    {
        Form1 &form = openOn(fixture());
        openList(form);
        type(QStringLiteral("200-"));
        // As numbers the weights run 58.08, 60.05, 78.11, 288.42. Compared as text, 288.42 would
        // come first and TESTOSTERONE would lead the list.
        table()->sortByColumn(3, Qt::AscendingOrder); // Mol. Weight, as numbers
        QCOMPARE(listed(), QStringList({"ACETONE", "ACETIC ACID", "BENZENE", "TESTOSTERONE"}));
        table()->sortByColumn(1, Qt::DescendingOrder); // CAS
        QCOMPARE(listed(), QStringList({"BENZENE", "ACETONE", "ACETIC ACID", "TESTOSTERONE"}));
        table()->sortByColumn(0, Qt::AscendingOrder);
        QCOMPARE(listed(), QStringList({"ACETIC ACID", "ACETONE", "BENZENE", "TESTOSTERONE"}));
        // Section -1 means no sort column in Qt, which brings back the order of the main window,
        // here the table order.
        table()->sortByColumn(-1, Qt::AscendingOrder);
        QCOMPARE(listed(), QStringList({"ACETONE", "ACETIC ACID", "BENZENE", "TESTOSTERONE"}));
    }

    // The sort column and the column order are kept for the next time.
    void remembersColumns()
    {
        Form1 &form = openOn(fixture());
        RecordListWindow &list = openList(form);
        table()->sortByColumn(0, Qt::DescendingOrder);
        // Moves the CAS column from the second place to the fifth. Only the place on screen
        // changes; its number in the model remains 1, which is why visualIndex(1) is asked for
        // below.
        table()->horizontalHeader()->moveSection(1, 4);
        list.close();
        Form1 &again = open();
        openList(again);
        QCOMPARE(table()->horizontalHeader()->sortIndicatorSection(), 0);
        QCOMPARE(table()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(table()->horizontalHeader()->visualIndex(1), 4);
        // Checks the rows besides the header's arrow: a restored indicator alone would not prove
        // that the list was sorted by it.
        QCOMPARE(listed().first(), QStringLiteral("Äthylalkohol"));
    }

    void indexRebuiltAfterShellChange_data()
    {
        QTest::addColumn<QString>("statements");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("names");
        // Used for two rows, since a changed record has to be found by its new values and must no
        // longer be found by its old ones.
        const QString benzeneToMethanol = QStringLiteral("UPDATE DATA1 SET Name = 'METHANOL', IUPAC = 'methanol', "
                                                         "SMILES = 'CO', CAS = '67-56-1' WHERE Name = 'BENZENE';");
        QTest::newRow("a row changed") << benzeneToMethanol << "67561" << QStringList{"METHANOL"};
        QTest::newRow("the old value gone") << benzeneToMethanol << "benz" << QStringList{};
        QTest::newRow("a row added")
            << "INSERT INTO DATA1 (Name, EC) VALUES ('PROPANOL', '200-746-9');" << "2007469" << QStringList{"PROPANOL"};
        QTest::newRow("a row deleted") << "DELETE FROM DATA1 WHERE Name = 'ACETONE';" << "acet"
                                       << QStringList{"ACETIC ACID", "ETHYL ACETATE"};
        // VACUUM may number rows anew in a table without an INTEGER PRIMARY KEY. Deleting the
        // first record leaves a gap that the others can close up, and index entries tied to the
        // old row numbers would then lead to the wrong records.
        QTest::newRow("rows numbered anew by VACUUM") << "DELETE FROM DATA1 WHERE Name = 'ACETONE'; VACUUM;"
                                                      << "acet" << QStringList{"ACETIC ACID", "ETHYL ACETATE"};
        QTest::newRow("the index dropped") << "DROP TABLE DATA1_TEXT;" << "acet"
                                           << QStringList{"ACETONE", "ACETIC ACID", "ETHYL ACETATE"};
        // Here the index table exists with its proper shape but holds nothing, so looking for the
        // table alone would not reveal the need to rebuild it.
        QTest::newRow("the index emptied") << "DELETE FROM DATA1_TEXT;" << "acet"
                                           << QStringList{"ACETONE", "ACETIC ACID", "ETHYL ACETATE"};
        // The name is taken by a table with a single column x, so its presence says nothing about
        // whether it can serve as the index.
        QTest::newRow("a table of another program in its place")
            << "DROP TABLE DATA1_TEXT; CREATE TABLE DATA1_TEXT (x);" << "acet"
            << QStringList{"ACETONE", "ACETIC ACID", "ETHYL ACETATE"};
    }

    // After another program changed the file, opening it mends the index
    // before the list reads it.
    void indexRebuiltAfterShellChange()
    {
        QFETCH(QString, statements);
        QFETCH(QString, query);
        QFETCH(QStringList, names);
        // This first opening makes the index that the shell then finds out of step. Without it,
        // statements such as DROP TABLE DATA1_TEXT would fail and stop the program in
        // changedByShell().
        openOn(fixture());
        Form1 &form = changedByShell(statements);
        // The file must have opened in spite of the change; without a recordset there would be
        // nothing for the list to search.
        QVERIFY(form.Data1().hasRecordset());
        openList(form);
        type(query);
        QCOMPARE(listed(), names);
    }

    // Making the index at the first open of a file without one leaves no
    // journal behind while the program runs: a save must be able to make
    // its own.
    void noJournalLeftByTheFirstOpen()
    {
        Form1 &form = openOn(fixture());
        QVERIFY(form.Data1().hasRecordset());
        // SQLite names its rollback journal after the database with "-journal" added. The check
        // runs while the window is still open, because closing could remove the file and hide one
        // left behind.
        QVERIFY(!QFileInfo::exists(m_folder->databasePath() + QStringLiteral("-journal")));
    }

    // The sqlite3 shell reads the index as it is, and its count agrees.
    void indexReadableByTheShell()
    {
        openOn(fixture());
        closeWindow();
        // The inner double quotes make "acet" an FTS5 string. It counts 3, for ACETONE, ACETIC
        // ACID and ETHYL ACETATE; the second statement counts the one record whose CAS number
        // without hyphens is 64197.
        const auto [code, output] = sqliteShell(
            m_folder->databasePath(),
            QStringLiteral("SELECT count(*) FROM DATA1_TEXT WHERE DATA1_TEXT MATCH '\"acet\"'; "
                           "SELECT count(*) FROM DATA1_TEXT WHERE CASDigits = '64197';"));
        QCOMPARE(code, 0);
        QCOMPARE(output.split(QLatin1Char('\n'), Qt::SkipEmptyParts), QStringList({"3", "1"}));
    }

    // Enter or a double click moves the main window as a move does.
    void choosingMovesTheMainWindow()
    {
        Form1 &form = openOn(fixture());
        openList(form);
        // The list opens ready for typing. From there Down leads into the table and onto its first
        // row, so a record can be chosen without the mouse.
        QCOMPARE(m_list->focusWidget(), searchBox());
        type(QStringLiteral("64197"));
        QTest::keyClick(searchBox(), Qt::Key_Down);
        QCOMPARE(m_list->focusWidget(), table());
        QCOMPARE(table()->currentIndex().row(), 0);
        QTest::keyClick(table(), Qt::Key_Return);
        QCOMPARE(boxText(form.ui.nametxt), QStringLiteral("ACETIC ACID"));
        QCOMPARE(boxText(form.ui.CAStxt), QStringLiteral("64-19-7"));
        // The position counts in the main window's records, where ACETIC ACID is second, not in
        // the list, where it is the only row.
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("2"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Vialdex"));
        QCOMPARE(status(), QString());

        type(QStringLiteral("benzene"));
        // The rectangle is given in coordinates of the viewport, so the mouse events below go to
        // the viewport and not to the table itself.
        const QRect cell = table()->visualRect(table()->model()->index(0, 0));
        // A double click as the system delivers it: a click, then the second
        // press as a double click.
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(table()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(boxText(form.ui.nametxt), QStringLiteral("BENZENE"));
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("4"));

        // Enter in the search box chooses the first row.
        type(QStringLiteral("testost"));
        QTest::keyClick(searchBox(), Qt::Key_Enter);
        QCOMPARE(boxText(form.ui.nametxt), QStringLiteral("TESTOSTERONE"));
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("8"));

        // In the order A to Z the position is the one of that order.
        trigger(form.ui.mnuSortAZ);
        type(QStringLiteral("ethyl acetate"));
        QTest::keyClick(searchBox(), Qt::Key_Enter);
        QCOMPARE(boxText(form.ui.nametxt), QStringLiteral("ETHYL ACETATE"));
        // From A to Z the quoted name comes first, then ACETIC ACID, ACETONE, BENZENE, ETHANOL 50%
        // and ETHYL ACETATE, which makes it number 6; in table order it was 3.
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("6"));
    }

    void refusedWhileEditing_data()
    {
        // Holds the object name of the menu action, by which the test looks it up in the window.
        QTest::addColumn<QString>("mode");
        QTest::newRow("Edit Data") << "mnuEdit";
        QTest::newRow("New Data") << "mnuNew";
    }

    void refusedWhileEditing()
    {
        QFETCH(QString, mode);
        Form1 &form = openOn(fixture());
        openList(form);
        trigger(control<QAction>(form, mode));
        // Taken after the mode was entered, since New Data may change what the boxes and the
        // position show. The comparison below is then about the refused choice alone.
        const QString shownName = boxText(form.ui.nametxt);
        const QString position = form.ui.record2label->text();
        type(QStringLiteral("benzene"));
        QTest::keyClick(searchBox(), Qt::Key_Down);
        QTest::keyClick(table(), Qt::Key_Return);
        QCOMPARE(status(), kEditingRefusal);
        QCOMPARE(boxText(form.ui.nametxt), shownName);
        QCOMPARE(form.ui.record2label->text(), position);
        // Edit Data still being disabled shows that the refusal has not ended the editing mode.
        QVERIFY(!form.ui.mnuEdit->isEnabled());
        QVERIFY(m_platform.messages.empty());
        // Typing again clears the reason.
        QTest::keyClicks(searchBox(), QStringLiteral(" "));
        // The added blank leaves the words of the query as they were, yet the refusal has to go:
        // it depends on the typing, not on a changed result.
        QCOMPARE(status(), QString());
    }

    // Esc closes the list; the keys of the main window do nothing there.
    void keysStayInTheirWindow()
    {
        Form1 &form = openOn(fixture());
        RecordListWindow &list = openList(form);
        type(QStringLiteral("ace"));
        // The first Down goes from the search box to row 0 and the second, sent to the table, to
        // row 1. "ace" lists three names, so there is a row to move to.
        QTest::keyClick(searchBox(), Qt::Key_Down);
        QTest::keyClick(table(), Qt::Key_Down);
        QCOMPARE(table()->currentIndex().row(), 1);
        QTest::keyClick(table(), Qt::Key_Right);
        QTest::keyClick(table(), Qt::Key_A, Qt::ControlModifier);
        // The position would change if the keys reached the main window's moves, and the record
        // source would no longer be the plain table if they had started a sort there.
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("1"));
        QCOMPARE(form.Data1().recordset().recordSource(), RecordSource::Table);
        QTest::keyClick(table(), Qt::Key_Escape);
        QVERIFY(!list.isVisible());
        QVERIFY(form.isVisible());
    }
};

// Makes the application object that the windows need and runs the private slots in the order they
// are declared. The moc file is included because the Q_OBJECT class stands in a source file, not
// in a header.
QTEST_MAIN(TestRecordList)
#include "test_record_list.moc"
