// File > Database > Import... in the window: the open dialog, the mapping
// window with its matches and first rows, the problems window and each of
// its choices, the saved list of problems, the record limit, and the window
// showing the first imported record.
#include "app/importwindow/MappingWindow.h"
#include "app/importwindow/ProblemsWindow.h"
#include "app/recordlist/RecordListWindow.h"
#include "app/records/Form1.h"
#include "platform/TextBoxes.h"
#include "tests/support/Files.h"
#include "tests/support/WindowTest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace vialdex;
using namespace vialdex::test;

namespace {

// Labels and patterns alternate between the bars, and semicolons part the patterns of one label.
// The text is compared whole with what the open dialog was given, so reordering the labels or
// patterns fails the test too.
const QString kImportFilter = QStringLiteral(
    "Text Files (CSV, TSV)|*.csv;*.tsv;*.txt|SD Files|*.sdf;*.sd|Excel Workbooks|*.xls;*.xlsx|All Files|*.*");


// Has to be called before the import is triggered: the callback must be waiting when the window
// comes up, and the tests look at the outcome as soon as trigger returns.
void acceptMapping()
{
    test::whenShown<MappingWindow>([](MappingWindow &window) { window.accept(); });
}

// Answers the problems window with the given choice. With a list to fill, it first notes the
// title, the summary, one entry for each problem, and last whether the button for the clean rows
// is the default. Without one it just clicks.
void chooseInProblems(ImportChoice choice, QStringList *shown = nullptr)
{
    // The choice and the pointer are captured by value because the callback runs after this
    // function has returned. The list pointed to must therefore live until the import is over.
    test::whenShown<ProblemsWindow>([choice, shown](ProblemsWindow &window) {
        if (shown) {
            *shown << window.windowTitle() << window.findChild<QLabel *>("summary")->text();
            // A problem becomes one text of row, field and message, for example "4|Name|The same
            // name as row 1 of the file.", so a single list comparison covers the whole table.
            for (int r = 0; r < window.list()->rowCount(); ++r)
                *shown << QStringLiteral("%1|%2|%3")
                              .arg(window.list()->item(r, 0)->text(), window.list()->item(r, 1)->text(),
                                   window.list()->item(r, 2)->text());
            *shown << (window.button(ImportChoice::RowsWithoutProblems)->isDefault() ? "default: clean" : "");
        }
        // The click comes last, since it ends the window whose texts are read above.
        window.button(choice)->click();
    });
}

} // namespace

// A test queues its answers and window callbacks first, then triggers the menu item, then compares
// what m_platform noted down. What the form shows is read before storedAfterClosing, which is left
// to the end.
class ImportWindowTest : public WindowTest {
    Q_OBJECT

    QString writeCsv(const QByteArray &content) { return m_folder->writeFile(QStringLiteral("lab.csv"), content); }

private slots:
    // A fresh folder for each test keeps lab.csv and the database of one test away from the next.
    void init() { newFolder(); }
    void cleanup() { closeWindow(); }

    void theMenuItem()
    {
        Form1 &form = openOn({record("Acetone")});
        QCOMPARE(form.ui.mnuImport->text(), QString::fromUtf8("&Import\u2026"));
        QVERIFY(form.ui.mnuImport->isEnabled());
    }

    void cancelInTheOpenDialogDoesNothing()
    {
        Form1 &form = openOn({record("Acetone")});
        // No value stands for a dialog that was cancelled, as opposed to one answered with a file
        // name.
        m_platform.answerFileDialog(std::nullopt);
        trigger(form.ui.mnuImport);
        QCOMPARE(m_platform.openDialogs.size(), 1u);
        QCOMPARE(m_platform.openDialogs[0].title, "Import");
        QCOMPARE(m_platform.openDialogs[0].filter, kImportFilter);
        QVERIFY(m_platform.messages.empty());
        QCOMPARE(namesOf(storedAfterClosing()), QStringList{"Acetone"});
    }

    // The columns are matched by name, a column can be left out, and the
    // first rows show as they will be stored.
    void theMappingWindow()
    {
        Form1 &form = openOn({record("Acetone")});
        // Three of the four headings differ from the field names but are still matched: "Chemical
        // Name" to Name, "CAS No." to CAS, "MW" to MolWeight. "Shelf" matches nothing and starts
        // as not imported.
        m_platform.answerFileDialog(writeCsv("Chemical Name,CAS No.,Shelf,MW\nWater,7732-18-5,A1,18.02\n"));
        QStringList choices, preview;
        // Capturing the local lists by reference works because the window is shown and accepted
        // within the trigger call below, while they still exist.
        test::whenShown<MappingWindow>([&](MappingWindow &window) {
            QCOMPARE(window.windowTitle(), "Import - Match the Columns");
            for (int i = 0; i < 4; ++i)
                choices << window.choiceOf(i)->currentText();
            // Entry 0 is "(not imported)". The choices were noted before this change, so the
            // second one still reads as CAS while the preview below has an empty CAS.
            window.choiceOf(1)->setCurrentIndex(0); // leave out the CAS number
            QTableWidget *rows = window.preview();
            // The preview has its columns in the order of the record's fields, not of the file, so
            // the molecular weight is looked up by its field although it is the fourth column of
            // the file.
            preview << rows->item(0, int(columnIndex(Column::Name)))->text()
                    << rows->item(0, int(columnIndex(Column::CAS)))->text()
                    << rows->item(0, int(columnIndex(Column::MolWeight)))->text();
            window.accept();
        });
        m_platform.answerMessage(MessageResult::Ok);
        trigger(form.ui.mnuImport);
        QCOMPARE(choices, (QStringList{"Name (Chemical Name)", "CAS (CAS Registry Number)", "(not imported)",
                                       "MolWeight (Mol. Weight)"}));
        QCOMPARE(preview, (QStringList{"Water", "", "18.02"}));
        QCOMPARE(m_platform.messages.size(), 1u);
        QCOMPARE(m_platform.messages[0].text, "1 records were imported.");
        QCOMPARE(m_platform.messages[0].icon, MessageIcon::Information);
        // the window shows the first imported record
        QCOMPARE(boxText(form.ui.nametxt), "Water");
        // Acetone is record 1 and the import is added after it, so Water is record 2.
        QCOMPARE(form.ui.record2label->text(), "2");
        const auto stored = storedAfterClosing();
        QCOMPARE(namesOf(stored), (QStringList{"Acetone", "Water"}));
        QVERIFY(stored[1][Column::CAS].isEmpty());
    }

    void cancelInTheMappingWindowStoresNothing()
    {
        Form1 &form = openOn({record("Acetone")});
        m_platform.answerFileDialog(writeCsv("Name\nWater\n"));
        test::whenShown<MappingWindow>([](MappingWindow &window) { window.reject(); });
        trigger(form.ui.mnuImport);
        // Neither a count of imported records nor an error is shown after a cancel.
        QVERIFY(m_platform.messages.empty());
        QCOMPARE(namesOf(storedAfterClosing()), QStringList{"Acetone"});
    }

    void theProblemsWindowAndItsChoices_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("stored");
        // Of the four rows in the file just the first, Water, has no problem, so it alone joins
        // the stored Caffeine. With all rows the repeated names and the wrong number are stored as
        // they are.
        QTest::newRow("rows without problems")
            << int(ImportChoice::RowsWithoutProblems) << QStringList{"Caffeine", "Water"};
        QTest::newRow("all rows") << int(ImportChoice::AllRows)
                                  << QStringList{"Caffeine", "Water", "CAFFEINE", "Theine", "Water"};
        QTest::newRow("cancel") << int(ImportChoice::Cancel) << QStringList{"Caffeine"};
    }

    void theProblemsWindowAndItsChoices()
    {
        QFETCH(int, choice);
        Form1 &form = openOn({record("Caffeine", {{Column::CAS, "58-08-2"}})});
        // Row 2 repeats the stored Caffeine in capitals and row 4 repeats row 1. Row 3 has a wrong
        // check digit: for 58-08 the sum is 8*1 + 0*2 + 8*3 + 5*4 = 52, so the last digit has to
        // be 2 and not 3.
        m_platform.answerFileDialog(
            writeCsv("Name,CAS\r\nWater,7732-18-5\r\nCAFFEINE,\r\nTheine,58-08-3\r\nWater,\r\n"));
        acceptMapping();
        QStringList shown;
        chooseInProblems(ImportChoice(choice), &shown);
        // The two storing choices end with a message that needs an answer. After Cancel nothing is
        // stored, so no answer is queued.
        if (ImportChoice(choice) != ImportChoice::Cancel)
            m_platform.answerMessage(MessageResult::Ok);
        trigger(form.ui.mnuImport);
        // The same texts are expected for all three choices, because they are read before the
        // button is clicked.
        QCOMPARE(
            shown,
            (QStringList{"Import - Problems Found", "3 of the 4 rows have problems:",
                         "2|Name|The same name as record 1 in the database, \"Caffeine\".",
                         "3|CAS|CAS Registry Number 58-08-3 is not a valid number: its form or check digit is wrong.",
                         "4|Name|The same name as row 1 of the file.", "default: clean"}));
        QFETCH(QStringList, stored);
        QCOMPARE(namesOf(storedAfterClosing()), stored);
    }

    void theListOfProblemsIsSavedAsCsv()
    {
        Form1 &form = openOn({record("Caffeine")});
        // The quotes keep "a, b" together as one value. The name repeats the stored record and so
        // gives the list its single problem.
        m_platform.answerFileDialog(writeCsv("Name,Note\nCaffeine,\"a, b\"\n"));
        const QString listFile = m_folder->filePath(QStringLiteral("problems.csv"));
        m_platform.answerSaveDialog(listFile, 1);
        acceptMapping();
        test::whenShown<ProblemsWindow>([](ProblemsWindow &window) {
            // Saving the list leaves the window open, so a choice still has to be made in it
            // afterwards.
            window.saveButton()->click();
            window.button(ImportChoice::Cancel)->click();
        });
        trigger(form.ui.mnuImport);
        QCOMPARE(m_platform.saveDialogs.at(0).filter, "CSV Files|*.csv");
        // The message holds a comma and quotes, so the field is quoted and its inner quotes are
        // doubled. Lines end with CR LF.
        QCOMPARE(
            fileBytes(listFile),
            QByteArray(
                "Row,Field,Problem\r\n1,Name,\"The same name as record 1 in the database, \"\"Caffeine\"\".\"\r\n"));
    }

    void aFileThatCannotBeReadIsTold()
    {
        Form1 &form = openOn({record("Acetone")});
        // The quote before Water is never closed. The file is refused before the columns can be
        // matched, so no answer for the mapping window is prepared.
        const QString file = writeCsv("Name\n\"Water\n");
        m_platform.answerFileDialog(file);
        m_platform.answerMessage(MessageResult::Ok);
        trigger(form.ui.mnuImport);
        QCOMPARE(m_platform.messages.size(), 1u);
        QCOMPARE(m_platform.messages[0].text,
                 QStringLiteral("The file \"%1\" cannot be imported. A quoted field is not closed before the end of "
                                "the file.")
                     .arg(file));
        QCOMPARE(m_platform.messages[0].icon, MessageIcon::Critical);
    }

    void cancelWhileStoringLeavesTheFileAsItWas()
    {
        Form1 &form = openOn({record("Acetone")});
        QByteArray csv("Name\n\" \"\n"); // the first row, a blank for a name, brings up the problems window
        // These 5000 rows and the blank one make the total of 5001 checked below, which leaves the
        // cancel at 2048 well inside the storing.
        for (int i = 0; i < 5000; ++i)
            csv += "Chemical " + QByteArray::number(i) + "\n";
        m_platform.answerFileDialog(writeCsv(csv));
        acceptMapping();
        test::whenShown<ProblemsWindow>([this](ProblemsWindow &window) {
            m_platform.cancelProgressAt(2048); // the next long step: storing
            window.button(ImportChoice::AllRows)->click();
        });
        trigger(form.ui.mnuImport);
        QCOMPARE(m_platform.progress.back().label, "Importing the records...");
        QCOMPARE(m_platform.progress.back().total, 5001);
        QVERIFY(m_platform.messages.empty());
        // The window stays on the record it showed, and none of the records handled before the
        // cancel is left in the file.
        QCOMPARE(boxText(form.ui.nametxt), "Acetone");
        QCOMPARE(namesOf(storedAfterClosing()), QStringList{"Acetone"});
    }

    // While the import stores on its own thread, the open Record List reads
    // nothing through the records: a row it had not read shows empty. Once
    // the import is done, it lists and reads every record.
    void theRecordListWaitsForTheImport()
    {
        std::vector<ChemicalRecord> records;
        for (int i = 0; i < 200; ++i)
            records.push_back(record(QStringLiteral("Stored %1").arg(i)));
        Form1 &form = openOn(records);
        trigger(form.ui.mnuRecordList);
        // Taken before the import and used during and after it, so the test follows one model
        // through the whole change.
        const QAbstractItemModel *listed =
            form.findChild<RecordListWindow *>()->findChild<QTableView *>(QStringLiteral("recordTable"))->model();
        QByteArray csv("Name\n");
        for (int i = 0; i < 3000; ++i)
            csv += "Imported " + QByteArray::number(i) + "\n";
        m_platform.answerFileDialog(writeCsv(csv));
        acceptMapping();
        m_platform.answerMessage(MessageResult::Ok);
        QStringList seenWhileStoring;
        QTimer watch; // runs whenever the window's thread handles its events
        // One sample is enough: the list stops being empty once a text has been added, even an
        // empty text. Waiting for the storing label keeps samples from the earlier steps out.
        connect(&watch, &QTimer::timeout, [&] {
            if (seenWhileStoring.isEmpty() && !m_platform.progress.empty() &&
                m_platform.progress.back().label == QLatin1String("Importing the records..."))
                seenWhileStoring << listed->index(150, 0).data().toString();
        });
        watch.start(0);
        trigger(form.ui.mnuImport);
        // Stopped before the comparisons, so that no late tick can add to the list while they run.
        watch.stop();
        // The expected list holds one empty text. A list with no entry would mean that no sample
        // was taken while storing, and the test would fail.
        QCOMPARE(seenWhileStoring, QStringList{QString()});
        // 200 stored and 3000 imported records make 3200 rows. Both numberings start at 0, so the
        // last row, 3199, is Imported 2999.
        QCOMPARE(listed->rowCount(), 3200);
        QCOMPARE(listed->index(150, 0).data().toString(), "Stored 150");
        QCOMPARE(listed->index(3199, 0).data().toString(), "Imported 2999");
    }
};

// Runs the private slots as tests, with init and cleanup around each. The class is declared in a
// .cpp file, so its moc output has to be included below it.
QTEST_MAIN(ImportWindowTest)
#include "test_import_window.moc"
