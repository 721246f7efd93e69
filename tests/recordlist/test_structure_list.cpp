// The record list searching by structure: the Structure controls, hits as
// the search finds them, the query drawn and unreadable queries told, the
// similarity column, and the main window's "Find Similar Structures".
#include "app/recordlist/RecordListWindow.h"
#include "app/records/Form1.h"
#include "platform/TextBoxes.h"
#include "tests/support/MoleculeFixtures.h"
#include "tests/support/WindowTest.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::test;

namespace {

// The order matters: tests compare hits as ordered lists, and findSimilarStructures steps once
// from the first record to reach ACETONE. structureControls also expects exactly two of the eight
// to be reported as having no readable structure.
std::vector<ChemicalRecord> fixture()
{
    return knownMolecules({"DIMETHYL KETONE", "ACETONE", "2-BUTANONE", "CHLOROBENZENE", "BENZENE", "4-CHLOROTOLUENE",
                           "NO STRUCTURE", "OPEN RING"});
}

} // namespace

// The helpers work on m_list without checking it, so a test must open the list, through openList
// or the main window's own action, before it uses any of them.
class TestStructureList : public WindowTest {
    Q_OBJECT

    RecordListWindow *m_list = nullptr;

    // Goes through the menu action as a user would, then finds the window among the form's
    // children. It sets m_list afresh for each test.
    RecordListWindow &openList(Form1 &form)
    {
        trigger(form.ui.mnuRecordList);
        m_list = form.findChild<RecordListWindow *>();
        return *m_list;
    }
    // Looks a control up by object name and type. A renamed or retyped control gives null, which
    // the callers dereference at once.
    template<typename T>
    T *control(const char *name)
    {
        return m_list->findChild<T *>(QString::fromLatin1(name));
    }
    QLineEdit *searchBox() { return control<QLineEdit>("searchBox"); }
    QTableView *table() { return control<QTableView>("recordTable"); }
    QString count() { return control<QLabel>("countLabel")->text(); }
    QString status() { return control<QLabel>("statusLine")->text(); }

    // Searches by structure of the kind at that place of its box, typing
    // the code key by key.
    void searchStructure(int kind, const QString &code)
    {
        // The kinds are chosen before the typing, so the code is read as a structure query from
        // its first key. Index 1 is "Structure", as structureControls checks.
        control<QComboBox>("searchKind")->setCurrentIndex(1);
        control<QComboBox>("structureKind")->setCurrentIndex(kind);
        searchBox()->clear();
        QTest::keyClicks(searchBox(), code);
    }

    // Reads through the view's own model, so the values come in the order of the table's rows. An
    // empty table gives an empty list.
    QStringList column(int column)
    {
        QStringList values;
        const QAbstractItemModel *model = table()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            values << model->index(row, column).data().toString();
        return values;
    }
    QStringList listed() { return column(0); }

    static QStringList itemsOf(QComboBox *box)
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }

private slots:
    // Qt Test runs init and cleanup around each test function, and around each data row of
    // searches, so no row sees records or windows left by another.
    void init() { newFolder(); }
    void cleanup() { closeWindow(); }

    void structureControls()
    {
        Form1 &form = openOn(fixture());
        openList(form);
        QComboBox *kind = control<QComboBox>("searchKind");
        QComboBox *structureKind = control<QComboBox>("structureKind");
        QDoubleSpinBox *threshold = control<QDoubleSpinBox>("similarityThreshold");
        QCOMPARE(itemsOf(kind), QStringList({"Text", "Structure"}));
        QCOMPARE(itemsOf(structureKind), QStringList({"Exact", "Substructure", "Similar"}));
        QCOMPARE(kind->currentIndex(), 0);
        QVERIFY(!structureKind->isVisible());
        QVERIFY(!control<QLabel>("queryPicture")->isVisible());
        kind->setCurrentIndex(1);
        QVERIFY(structureKind->isVisible());
        QVERIFY(!threshold->isVisible());
        QCOMPARE(searchBox()->placeholderText(), QStringLiteral("A SMILES code, or SMARTS for Substructure"));
        structureKind->setCurrentIndex(2);
        QVERIFY(threshold->isVisible());
        QCOMPARE(threshold->value(), 0.7);
        QCOMPARE(control<QPushButton>("stopButton")->text(), QStringLiteral("S&top"));
        QCOMPARE(control<QLabel>("unreadableLabel")->text(), QStringLiteral("2 records have no readable structure"));
        QVERIFY(control<QLabel>("unreadableLabel")->isVisible());
        // The casts give the braced list one element type, without which the loop would not
        // compile.
        for (QWidget *widget : {static_cast<QWidget *>(kind), static_cast<QWidget *>(structureKind),
                                static_cast<QWidget *>(threshold)})
            QVERIFY(!widget->accessibleName().isEmpty());
        // Going back to "Text" with nothing typed must bring all eight records back, those without
        // a readable structure included.
        kind->setCurrentIndex(0);
        QVERIFY(!structureKind->isVisible());
        QCOMPARE(listed().size(), int(fixture().size()));
    }

    void searches_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("names");
        // The same molecule as CC(C)=O with its atoms written in another order, so a comparison of
        // the code's text would not do. 2-BUTANONE has one carbon more and must stay out.
        QTest::newRow("exact") << 0 << "O=C(C)C" << QStringList{"DIMETHYL KETONE", "ACETONE"};
        // The extra methyl group of 4-CHLOROTOLUENE does not matter to a substructure search,
        // while BENZENE lacks the chlorine.
        QTest::newRow("substructure") << 1 << "c1ccccc1Cl" << QStringList{"CHLOROBENZENE", "4-CHLOROTOLUENE"};
        QTest::newRow("substructure, none") << 1 << "Br" << QStringList{};
    }

    void searches()
    {
        QFETCH(int, kind);
        QFETCH(QString, code);
        QFETCH(QStringList, names);
        Form1 &form = openOn(fixture());
        openList(form);
        searchStructure(kind, code);
        // Hits may arrive after the typing ends, so this waits for the count: two names expect "2
        // records", none expects "0 records". The checks below then compare without waiting.
        QTRY_COMPARE(count(), names.size() == 1 ? QStringLiteral("1 record")
                                                : QStringLiteral("%1 records").arg(names.size()));
        QCOMPARE(listed(), names);
        QCOMPARE(status(), QString());
        QVERIFY(!control<QLabel>("queryPicture")->pixmap().isNull());
        // Columns 0 to 5 only. The similarity column, at index 6, belongs to the Similar search.
        QCOMPARE(table()->model()->columnCount(), 6);
    }

    // Told at once, in the status line; the list is empty.
    void unreadableQuery()
    {
        Form1 &form = openOn(fixture());
        openList(form);
        // Ring 1 is opened and never closed, so the code cannot be read.
        searchStructure(0, QStringLiteral("C1CC"));
        QCOMPARE(status(), QStringLiteral("The query is not a SMILES code that RDKit can read."));
        QCOMPARE(listed(), QStringList());
        QVERIFY(control<QLabel>("queryPicture")->pixmap().isNull());
        // The added 1 closes the ring, giving C1CC1. That is readable but matches no record, so
        // the list stays empty and the cleared status line tells the two cases apart.
        QTest::keyClick(searchBox(), Qt::Key_1);
        QTRY_COMPARE(listed(), QStringList());
        QCOMPARE(status(), QString());
    }

    // Most similar first, with their similarity.
    void similarRanked()
    {
        Form1 &form = openOn(fixture());
        openList(form);
        // Below the default of 0.7, to let less similar records into the ranking.
        control<QDoubleSpinBox>("similarityThreshold")->setValue(0.3);
        searchStructure(2, QStringLiteral("Clc1ccccc1"));
        QTRY_VERIFY(listed().size() >= 2);
        QCOMPARE(table()->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Similarity"));
        QCOMPARE(listed().mid(0, 2), QStringList({"CHLOROBENZENE", "4-CHLOROTOLUENE"}));
        const QStringList similarities = column(6);
        QCOMPARE(similarities.first(), QStringLiteral("1.00"));
        // Compares neighbouring rows as numbers. Equal values are allowed, since records may tie.
        for (int i = 1; i < similarities.size(); ++i)
            QVERIFY(similarities[i - 1].toDouble() >= similarities[i].toDouble());
        QCOMPARE(table()->horizontalHeader()->sortIndicatorSection(), 6);
    }

    // A hit chosen moves the main window to it; a change there searches
    // again.
    void choosingAndFollowing()
    {
        Form1 &form = openOn(fixture());
        openList(form);
        // Typing passes through "C", a query of its own that matches carbon, so the test waits
        // until the count has settled on the two chlorine compounds.
        searchStructure(1, QStringLiteral("Cl"));
        QTRY_COMPARE(count(), QStringLiteral("2 records"));
        // The first Down goes to the search box and the second to the table. Together they end on
        // the second hit, which Return chooses.
        QTest::keyClick(searchBox(), Qt::Key_Down);
        QTest::keyClick(table(), Qt::Key_Down);
        QTest::keyClick(table(), Qt::Key_Return);
        QCOMPARE(form.ui.nametxt->text(), QStringLiteral("4-CHLOROTOLUENE"));

        // The query "Cl" is left alone while a record is added in the main window. CHLOROFORM
        // holds three chlorine atoms but must be listed once, after the earlier hits.
        trigger(form.ui.mnuNew);
        QTest::keyClicks(form.ui.nametxt, QStringLiteral("CHLOROFORM"));
        QTest::keyClicks(form.ui.smilestxt, QStringLiteral("ClC(Cl)Cl"));
        trigger(form.ui.mnuUpdate);
        QTRY_COMPARE(listed(), QStringList({"CHLOROBENZENE", "4-CHLOROTOLUENE", "CHLOROFORM"}));
    }

    // From the main window's structure picture: the list opens on the
    // shown record's neighbours, that record first, the focus in the list.
    void findSimilarStructures()
    {
        Form1 &form = openOn(fixture());
        trigger(form.ui.mnuNext); // ACETONE, of the same structure as the first record
        QAction *item = nullptr;
        for (QAction *action : form.ui.chemstrimagebox->actions())
            if (action->text() == QStringLiteral("&Find Similar Structures"))
                item = action;
        QVERIFY(item);
        // Qt shows a widget's actions as its context menu only under this policy.
        QCOMPARE(form.ui.chemstrimagebox->contextMenuPolicy(), Qt::ActionsContextMenu);
        trigger(item);
        // The action opens the list itself, so m_list is set here instead of by openList, before
        // control is used.
        m_list = form.findChild<RecordListWindow *>();
        QVERIFY(m_list && m_list->isVisible());
        QCOMPARE(control<QComboBox>("searchKind")->currentText(), QStringLiteral("Structure"));
        QCOMPARE(control<QComboBox>("structureKind")->currentText(), QStringLiteral("Similar"));
        QCOMPARE(searchBox()->text(), QStringLiteral("CC(C)=O"));
        QTRY_VERIFY(listed().size() >= 2);
        // Both score 1.00, and DIMETHYL KETONE comes first in the fixture, so this order shows
        // that the record the search started from wins the tie.
        QCOMPARE(listed().mid(0, 2), QStringList({"ACETONE", "DIMETHYL KETONE"}));
        QCOMPARE(column(6).mid(0, 2), QStringList({"1.00", "1.00"}));
        // Asks the list window for its own focus widget, which does not depend on that window
        // being the active one.
        QCOMPARE(m_list->focusWidget(), table());
        QCOMPARE(table()->currentIndex().row(), 0);
    }
};

// Supplies main and runs the private slots as tests. The moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestStructureList)
#include "test_structure_list.moc"
