// Search by eight fields and the orders by name, driven through the main
// window on a small table.
#include "app/editing/NewEdit.h"
#include "app/records/Form1.h"
#include "platform/ChameleonButton.h"
#include "platform/ScriptedPlatform.h"
#include "platform/TextBoxes.h"
#include "tests/support/Messages.h"
#include "tests/support/WindowTest.h"

#include <QAction>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::test;

namespace {

// The leading blank and the three trailing ones are part of the expected text.
const QString kNoMatchText = QStringLiteral(" No record found for this specific Search   ");

// The fixture: equal values in several records, so that the order decides
// which one a search finds.
std::vector<ChemicalRecord> fixture()
{
    // Builds a record with its own name, CAS number and weight, but with the same Spgr and Link1
    // as the other salts. A search for 2.0 therefore has four candidates.
    const auto salt = [](const char *name, const char *cas, const char *weight) {
        return record(QString::fromUtf8(name),
                      {{Column::CAS, QString::fromLatin1(cas)}, {Column::MolWeight, QString::fromLatin1(weight)},
                       {Column::Spgr, QStringLiteral("2.0")}, {Column::Link1, QStringLiteral("https://www.a.org/x")}});
    };
    // The tests rely on this order: CALCIUM CHLORIDE is record 4, the one with the umlaut is
    // record 5, and the last position is 7. Adding or moving a record changes the expected
    // positions and first matches.
    return {
        salt("POTASSIUM CHLORIDE", "7447-40-7", "74.55"),
        salt("sodium chloride", "7647-14-5", "58.44"),
        salt("ZINC CHLORIDE", "7646-85-7", "136.30"),
        salt("CALCIUM CHLORIDE", "10043-52-4", "110.98"),
        record(QStringLiteral("ÄTHER  "), {{Column::IUPAC, QStringLiteral("ethoxyethane")},
                                           {Column::EC, QStringLiteral("200-467-2")},
                                           {Column::MolFormula, QStringLiteral("C4H10O")},
                                           {Column::EqWeight, QStringLiteral("74.12")}}),
        record(QStringLiteral("N,N'-DIMETHYLUREA"), {{Column::Spgr, QStringLiteral("1.14")}}),
        record(QStringLiteral("50% [V/V] ETHANOL_*?#"), {{Column::IUPAC, QStringLiteral("C:\\ethanol\\water")}}),
    };
}

} // namespace

// Each test gets a new folder with the seven fixture records and a form opened on it. Searches and
// sorts go through the form's controls, and the results are read back from its boxes, its labels
// and the messages recorded by m_platform. The form uses both the folder and the platform, so it
// is declared last and released first.
class TestSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> m_folder;
    ScriptedPlatform m_platform;
    std::unique_ptr<Form1> m_form;

    // Valid only between init and cleanup, or after a test has opened a new form itself, because
    // it dereferences m_form without a check.
    Form1 &form() { return *m_form; }
    QString shownName() { return boxText(form().ui.nametxt); }
    QString position() { return form().ui.record2label->text(); }

    // Works as a user would: choose the field, type the text, press the button. The result is not
    // returned; callers read it from the form or from the messages.
    void search(QRadioButton *field, const QString &text)
    {
        field->click();
        form().ui.searchtxt->setText(text);
        form().ui.searchbtn->click();
    }

    // Joins the texts of all order labels that are not hidden. If two were shown at once the
    // result would contain a bar and match none of the expected labels, so one comparison checks
    // both the text and that no other label is visible.
    QString visibleOrderLabel()
    {
        QStringList shown;
        for (QLabel *label : {form().ui.Label18, form().ui.Label19, form().ui.Label20})
            if (!label->isHidden())
                shown << label->text();
        return shown.join(QLatin1Char('|'));
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<ProgramFolder>();
        m_folder->writeDatabase(fixture());
        m_platform.clear();
        m_form = openForm(*m_folder, m_platform);
        // Cleared again after opening, so that the tests count only messages that come from their
        // own steps.
        m_platform.clear();
    }
    void cleanup()
    {
        // The form works on the database inside the folder, so it has to go before the folder
        // does.
        m_form.reset();
        m_folder.reset();
    }

    void findsByTheMatchingRule_data()
    {
        // The field is the object name of a radio button, which the test body looks up in the
        // form.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found"); // empty: no match
        QTest::newRow("name, other case") << "nameoptbtn" << "Zinc Chloride" << "ZINC CHLORIDE";
        QTest::newRow("name stored in small letters") << "nameoptbtn" << "SODIUM CHLORIDE" << "sodium chloride";
        // The stored name ends in two blanks and the text has none. The row also needs case
        // folding beyond ASCII, which SQLite's built-in NOCASE does not do.
        QTest::newRow("trailing blanks of the value") << "nameoptbtn" << "äther" << "ÄTHER  ";
        QTest::newRow("trailing blanks of the text") << "nameoptbtn" << "ZINC CHLORIDE   " << "ZINC CHLORIDE";
        // Blanks are ignored at the end only, so a leading one prevents the match.
        QTest::newRow("leading blank") << "nameoptbtn" << " ZINC CHLORIDE" << "";
        // The whole value has to match; a beginning of it is not enough.
        QTest::newRow("first word only") << "nameoptbtn" << "ZINC" << "";
        QTest::newRow("single quote") << "nameoptbtn" << "n,n'-dimethylurea" << "N,N'-DIMETHYLUREA";
        QTest::newRow("wildcards as plain text") << "nameoptbtn" << "50% [v/v] ethanol_*?#" << "50% [V/V] ETHANOL_*?#";
        // Were the percent sign taken as a LIKE wildcard, it would match the first record instead
        // of none.
        QTest::newRow("percent alone") << "nameoptbtn" << "%" << "";
        QTest::newRow("star alone") << "nameoptbtn" << "*" << "";
        QTest::newRow("IUPAC") << "iupacoptbtn" << "ETHOXYETHANE" << "ÄTHER  ";
        QTest::newRow("IUPAC with backslashes") << "iupacoptbtn" << "c:\\ETHANOL\\WATER" << "50% [V/V] ETHANOL_*?#";
        QTest::newRow("CAS") << "CASoptbtn" << "7646-85-7" << "ZINC CHLORIDE";
        QTest::newRow("EC") << "ECoptbtn" << "200-467-2" << "ÄTHER  ";
        QTest::newRow("formula") << "mforoptbtn" << "c4h10o" << "ÄTHER  ";
        QTest::newRow("weight") << "mwtoptbtn" << "110.98" << "CALCIUM CHLORIDE";
        QTest::newRow("equivalent weight") << "eqwtoptbtn" << "74.12" << "ÄTHER  ";
        // All four salts hold 2.0; the first in stored order is found.
        QTest::newRow("specific gravity, first of several") << "spgroptbtn" << "2.0" << "POTASSIUM CHLORIDE";
        // The first four records have a CAS number and the fifth has none, so the empty text finds
        // record 5.
        QTest::newRow("empty text finds the first empty value") << "CASoptbtn" << "" << "ÄTHER  ";
        QTest::newRow("no such weight") << "mwtoptbtn" << "1.0" << "";
    }
    void findsByTheMatchingRule()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, found);
        // Starts on the last record. A match further up is found only if the search does not just
        // run on from the current record, and a failed search has a known place, 7, to stay at.
        form().ui.lastbtn->click();
        const QString before = shownName();
        search(control<QRadioButton>(form(), field), text);
        if (found.isEmpty()) {
            QCOMPARE(m_platform.messages.size(), std::size_t(1));
            verifyMessage(m_platform.messages.front(), kNoMatchText, QStringLiteral("Vialdex Search Result"),
                          MessageButtons::Ok, MessageIcon::Information);
            // A search without a match leaves the cursor where it was.
            QCOMPARE(shownName(), before);
            QCOMPARE(position(), QStringLiteral("7"));
        } else {
            QVERIFY(m_platform.messages.empty());
            QCOMPARE(shownName(), found);
        }
        // The search leaves the text, the field and the caption as they were.
        QCOMPARE(form().ui.searchtxt->text(), text);
        QVERIFY(control<QRadioButton>(form(), field)->isChecked());
        QCOMPARE(form().windowTitle(), QStringLiteral("Vialdex - Last Record"));
    }

    void foundRecordShowsItsPositionLinksAndPicture()
    {
        search(form().ui.CASoptbtn, QStringLiteral("10043-52-4"));
        QCOMPARE(position(), QStringLiteral("4"));
        QCOMPARE(form().ui.Text1->text(), QStringLiteral("a.org"));
        QCOMPARE(form().ui.Text2->text(), QStringLiteral("Add Link 2"));
        QVERIFY(!form().ui.mnuLink2->isEnabled());
        QVERIFY(form().ui.Text5->text().isEmpty());
        // An invalid colour is what the helper gives here, where the record has no picture.
        QVERIFY(!shownPictureColor(form().ui.chemstrimagebox).isValid());
    }

    void firstMatchFollowsTheSortOrder_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("found");
        // The candidates are the four salts with 2.0. Stored order puts POTASSIUM first, A to Z
        // puts CALCIUM first and Z to A puts ZINC first.
        QTest::newRow("unsorted") << "" << "POTASSIUM CHLORIDE";
        QTest::newRow("A to Z") << "mnuSortAZ" << "CALCIUM CHLORIDE";
        QTest::newRow("Z to A") << "mnuSortZA" << "ZINC CHLORIDE";
    }
    void firstMatchFollowsTheSortOrder()
    {
        QFETCH(QString, sort);
        QFETCH(QString, found);
        if (!sort.isEmpty())
            trigger(control<QAction>(form(), sort));
        // The second round starts on the record just found and must find it again. A search that
        // went on from the current record would reach sodium chloride in the unsorted case.
        for (int repeat = 0; repeat < 2; ++repeat) {
            search(form().ui.spgroptbtn, QStringLiteral("2.0"));
            QCOMPARE(shownName(), found);
        }
    }

    void sortsShowTheFirstRecordOfTheirOrder_data()
    {
        QTest::addColumn<QStringList>("sorts");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("first"); // of the last order chosen
        QTest::addColumn<QString>("last");
        QTest::newRow("none") << QStringList{} << "Order : Un-Sorted"
                              << "POTASSIUM CHLORIDE"
                              << "50% [V/V] ETHANOL_*?#";
        // The digit sorts before the letters and the umlaut after Z, so these two names are the
        // ends of the order.
        QTest::newRow("A to Z") << QStringList{"mnuSortAZ"} << "Order : A to Z"
                                << "50% [V/V] ETHANOL_*?#"
                                << "ÄTHER  ";
        QTest::newRow("Z to A") << QStringList{"mnuSortZA"} << "Order : Z to A "
                                << "ÄTHER  "
                                << "50% [V/V] ETHANOL_*?#";
        QTest::newRow("A to Z, Z to A") << QStringList{"mnuSortAZ", "mnuSortZA"} << "Order : Z to A " << "ÄTHER  "
                                        << "50% [V/V] ETHANOL_*?#";
        // Choosing the same order twice keeps it; the menu item does not switch back or reverse.
        QTest::newRow("Z to A, A to Z, A to Z") << QStringList{"mnuSortZA", "mnuSortAZ", "mnuSortAZ"}
                                                << "Order : A to Z" << "50% [V/V] ETHANOL_*?#" << "ÄTHER  ";
    }
    void sortsShowTheFirstRecordOfTheirOrder()
    {
        QFETCH(QStringList, sorts);
        QFETCH(QString, label);
        QFETCH(QString, first);
        QFETCH(QString, last);
        // Moves to the second record first, so that position 1 after a sort shows that the sort
        // itself moved the cursor.
        form().ui.nextbtn->click();
        for (const QString &sort : sorts) {
            // Typed anew before each sort, because each one has to empty the search box.
            form().ui.searchtxt->setText(QStringLiteral("typed"));
            trigger(control<QAction>(form(), sort));
            QVERIFY(form().ui.searchtxt->text().isEmpty());
            QCOMPARE(position(), QStringLiteral("1"));
        }
        // Without a sort the form is still on the second record, so the first name is checked only
        // after firstbtn below.
        if (!sorts.isEmpty())
            QCOMPARE(shownName(), first);
        QCOMPARE(visibleOrderLabel(), label);
        form().ui.firstbtn->click();
        QCOMPARE(shownName(), first);
        form().ui.lastbtn->click();
        QCOMPARE(shownName(), last);
        QVERIFY(m_platform.messages.empty());
    }

    void sortLeavesModeFieldAndCaptionAlone()
    {
        form().ui.CASoptbtn->click();
        form().ui.lastbtn->click();
        // The cursor moves to the first record of the new order, yet the caption must go on saying
        // Last Record, because a sort does not rewrite it.
        trigger(form().ui.mnuSortZA);
        QVERIFY(form().ui.CASoptbtn->isChecked());
        QCOMPARE(form().windowTitle(), QStringLiteral("Vialdex - Last Record"));
        QVERIFY(!form().ui.Label10->isHidden());
    }

    void namesThatDifferOnlyInCaseSortTogether()
    {
        // The form is closed before the database is written anew, so that it does not hold the old
        // file open; the next openForm reads the four new records.
        m_form.reset();
        m_folder->writeDatabase({record(QStringLiteral("beta")), record(QStringLiteral("ALPHA")),
                                 record(QStringLiteral("Beta")), record(QStringLiteral("alpha"))});
        m_form = openForm(*m_folder, m_platform);
        trigger(form().ui.mnuSortAZ);
        QStringList names{shownName()};
        for (int i = 0; i < 3; ++i) {
            form().ui.nextbtn->click();
            names << shownName();
        }
        // Equal names keep their stored order: ALPHA was written before alpha, and beta before
        // Beta. A comparison by character code would give ALPHA, Beta, alpha, beta.
        QCOMPARE(names, (QStringList{"ALPHA", "alpha", "beta", "Beta"}));
    }

    void addedRecordsKeepTheirPlaceUntilTheNextSort()
    {
        trigger(form().ui.mnuSortAZ);
        RecordStore &set = form().Data1().recordset();
        // Adds the record through the record set itself, without the New Data mode of the window.
        // The values count only once Update is called.
        set.AddNew();
        set.setValue(Column::Name, QStringLiteral("00 FIRST BY NAME"));
        set.Update();
        form().ui.lastbtn->click();
        QCOMPARE(shownName(), QStringLiteral("00 FIRST BY NAME"));
        // The new record comes after the seven existing ones, although its name would sort before
        // all of them. Only the second sort brings it to position 1.
        QCOMPARE(position(), QStringLiteral("8"));
        trigger(form().ui.mnuSortAZ);
        QCOMPARE(shownName(), QStringLiteral("00 FIRST BY NAME"));
        QCOMPARE(position(), QStringLiteral("1"));
    }

    void enterSearchesInTheNormalModeOnly_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("shown"); // after Enter
        QTest::newRow("Normal") << "Normal" << "CALCIUM CHLORIDE";
        // The edited record is the first one, and it stays on display because Enter does not
        // search in this mode.
        QTest::newRow("Edit Data") << "Edit Data" << "POTASSIUM CHLORIDE";
        // The name box of a new record is empty and has to remain so.
        QTest::newRow("New Data") << "New Data" << "";
    }
    void enterSearchesInTheNormalModeOnly()
    {
        QFETCH(QString, mode);
        QFETCH(QString, shown);
        if (mode == QLatin1String("Edit Data"))
            editRecord(form());
        else if (mode == QLatin1String("New Data"))
            newRecord(form());
        form().ui.searchtxt->setText(QStringLiteral("calcium chloride"));
        // Proves that the key press arrived at the box. Without it, an unchanged record in the two
        // editing modes could also mean that the key was lost.
        QSignalSpy reachedTheBox(form().ui.searchtxt, &QLineEdit::returnPressed);
        QTest::keyClick(form().ui.searchtxt, Qt::Key_Return);
        QCOMPARE(reachedTheBox.count(), 1);
        QCOMPARE(shownName(), shown);
        // A search that ran and failed would leave a message, so an empty list also rules that
        // out.
        QVERIFY(m_platform.messages.empty());
    }

    // A search from the button in the New Data mode moves the cursor away
    // from the pending new record: once the user agrees to give it up, it is
    // gone, nothing is stored, and the window is in Normal mode on the
    // record found.
    void searchInNewDataGivesUpThePendingRecord()
    {
        newRecord(form());
        form().ui.nametxt->setPlainText(QStringLiteral("TYPED BUT NOT STORED"));
        // The answer has to be set before the search, because the question is asked while the
        // click on the button is still being handled.
        m_platform.answerMessage(MessageResult::Yes);
        search(form().ui.CASoptbtn, QStringLiteral("7646-85-7"));
        QCOMPARE(shownName(), QStringLiteral("ZINC CHLORIDE"));
        QVERIFY(!form().ui.Label10->isHidden());
        // Seven is the size of the fixture, so the pending record was not stored.
        QCOMPARE(form().Data1().recordset().RecordCount(), 7);
        // Looks for the typed name as a second proof that it was not stored. The last message is
        // compared, since the question about giving up the record came earlier.
        search(form().ui.nameoptbtn, QStringLiteral("TYPED BUT NOT STORED"));
        QCOMPARE(m_platform.messages.back().text, kNoMatchText);
    }
};

// The form and its controls are widgets, so the test needs the application object that QTEST_MAIN
// sets up.
QTEST_MAIN(TestSearch)
#include "test_search.moc"
