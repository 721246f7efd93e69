// Export and print in the window: the single record's text block byte for
// byte, the whole table as a workbook read back by independent readers while
// the window is sorted, the printed record read back from a PDF, and every
// way these end without writing: Cancel, no name, a file that cannot be
// written, a workbook that already has the sheet, a cancelled export.
#include "app/records/Form1.h"
#include "data/DatabaseBuilder.h"
#include "platform/ChameleonButton.h"
#include "platform/TextBoxes.h"
#include "tests/export/PdfCheck.h"
#include "tests/export/WorkbookCheck.h"
#include "tests/support/Messages.h"
#include "tests/support/WindowTest.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::test;

namespace {

const QString kSingleRecordFilter =
    QStringLiteral("Simple Text File|*.txt|Microsoft Word Document|*.doc|Microsoft Excel Document|*.xls");
// The dialog counts the entries from 1, so index 1 stands for *.xls and index 2 for *.xlsx.
const QString kWorkbookFilter = QStringLiteral(
    "Microsoft Excel Document|*.xls|Excel Workbook|*.xlsx|CSV File (UTF-8)|*.csv|SD File|*.sdf");
// Tests copy this fixture into their own folder before an export touches it, so the original stays
// unchanged.
const QString kForeignWorkbook = QStringLiteral(VIALDEX_EXPORT_TESTS_DIR "/fixtures/foreign_two_sheets.xls");

// The labels of a block, written out here as the file format has them.
const char *const kLabels[] = {
    "Chemical Name :          ", "IUPAC Name :             ", "CAS Registry Number :    ",
    "EC Number :              ", "Molecular Formula :      ", "Molecular Weight :       ",
    "Equivalent Weight :      ", "Solubility :             ", "Physical Appearance :    ",
    "Specific Gravity :       ", "pH Value :               ", "Melting Point :          ",
    "Boiling Point :          ", "Purity (Commercial) :    ", "STP Outline :                    ",
    "SMILES Code :            ", "Link1 Page :    ",          "Link2 Page :      ",
    "Special Note :           ",
};

// A block as the file must hold it: the line of 24 blanks, then each label
// with its value (given here as it must appear in the file), CR LF after each.
QByteArray block(const QStringList &values)
{
    // value(i) gives an empty string past the end of the list, so a short list leaves the
    // remaining labels without a value. block({"ACETONE", "", "67-64-1"}) fills the first and
    // third labels, and block({}) writes 19 bare labels.
    QByteArray bytes = QByteArray(24, ' ') + "\r\n";
    for (int i = 0; i < 19; ++i)
        bytes += QByteArray(kLabels[i]) + values.value(i).toUtf8() + "\r\n";
    return bytes;
}

// Has a value for each of the 19 labels and a picture path as well, which must not turn up in the
// text block. The degree and "≥" signs make a wrong text encoding visible.
ChemicalRecord ethanol()
{
    return record(QStringLiteral("ETHANOL"),
                  {{Column::IUPAC, QStringLiteral("ethanol")},
                   {Column::CAS, QStringLiteral("64-17-5")},
                   {Column::EC, QStringLiteral("200-578-6")},
                   {Column::MolFormula, QStringLiteral("C2H6O")},
                   {Column::MolWeight, QStringLiteral("46.07")},
                   {Column::Spgr, QStringLiteral("0.789")},
                   {Column::EqWeight, QStringLiteral("46.07")},
                   {Column::Solubility, QStringLiteral("miscible with water")},
                   {Column::pH, QStringLiteral("7.0")},
                   {Column::MP, QStringLiteral("-114 °C")},
                   {Column::BP, QStringLiteral("78 °C")},
                   {Column::Appearance, QStringLiteral("clear, colourless liquid")},
                   {Column::Purity, QStringLiteral("≥ 99.8 %")},
                   {Column::STP, QStringLiteral("GC assay")},
                   {Column::SMILES, QStringLiteral("CCO")},
                   {Column::SpecialNote, QStringLiteral("Highly flammable.")},
                   {Column::Image, QStringLiteral("C:\\Vialdex\\Structures\\red.gif")},
                   {Column::Link1, QStringLiteral("https://pubchem.ncbi.nlm.nih.gov/compound/702")},
                   {Column::Link2, QStringLiteral("http://www.example.org/ethanol")}});
}

// Stored once with LF and once with CR LF by singleRecordBlock. Both forms must give the same
// bytes in the file.
const QString kNote = QStringLiteral("Keep closed.\nStore cool.\nAway from light.");

// The values of a record with a name and a note alone, as the file holds them.
QStringList nameAndNote(const QString &name, const QString &note)
{
    // One entry for each label; the name belongs to the first label and the note to the last.
    QStringList values(19);
    values.first() = name;
    values.last() = note;
    return values;
}

const QStringList kEthanolValues = {
    "ETHANOL", "ethanol", "64-17-5", "200-578-6", "C2H6O", "46.07", "46.07", "miscible with water",
    "clear, colourless liquid", "0.789", "7.0", "-114 °C", "78 °C", "≥ 99.8 %", "GC assay", "CCO",
    "https://pubchem.ncbi.nlm.nih.gov/compound/702", "http://www.example.org/ethanol", "Highly flammable."};

// In table order; Z to A they are WATER, ETHANOL, BENZENE, ACETONE.
std::vector<ChemicalRecord> tableRecords()
{
    // This order is neither A to Z nor Z to A, so an export that followed a sorted window would
    // give different rows.
    return {ethanol(),
            record(QStringLiteral("ACETONE"), {{Column::CAS, QStringLiteral("67-64-1")}}),
            record(QStringLiteral("WATER"), {{Column::SpecialNote, QStringLiteral("Keep closed.\r\nStore cool.")}}),
            record(QStringLiteral("BENZENE"), {{Column::Link2, QStringLiteral("https://example.org/benzene")}})};
}

QByteArray workbookKind(const QString &path)
{
    // The kind is taken from the first bytes and not from the name, since the tests ask which kind
    // was written under a given name. Other content is returned as it is, so a failed comparison
    // shows what the file begins with.
    const QByteArray start = fileBytes(path).left(4);
    if (start == QByteArray("\xD0\xCF\x11\xE0", 4))
        return "xls";
    if (start == QByteArray("PK\x03\x04", 4))
        return "xlsx";
    return start;
}

// The names and contents of every file under the folder.
QMap<QString, QByteArray> filesUnder(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDir dir(folder);
    // A subfolder is entered as its name with a slash and no content, so a folder that appears or
    // vanishes changes the result too.
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString path = dir.filePath(name);
        if (QFileInfo(path).isDir())
            files.insert(name + QLatin1Char('/'), QByteArray());
        else
            files.insert(name, fileBytes(path));
    }
    return files;
}

// The message of a file: %1 the file, %2 its folder.
QString shownText(QString message, const QString &file)
{
    // Plain replacement is used because QString::arg fills the lowest marker present. In a message
    // that has only %2 it would put the file where the folder belongs.
    return message.replace(QLatin1String("%1"), file).replace(QLatin1String("%2"), QFileInfo(file).absolutePath());
}

} // namespace

// Each test queues the answer to a dialog on m_platform, triggers the menu item and then checks
// three things: the files on disk, the requests and messages that m_platform recorded, and the
// state of the window. The queued answer has to come first, because the dialog asks for it while
// the menu item runs.
class TestExportWindow : public WindowTest {
    Q_OBJECT

    Form1 &form() { return *m_form; }
    QString path(const QString &name) const { return m_folder->filePath(name); }

    // No value stands for Cancel, while an empty string stands for a dialog confirmed without a
    // name. The two are tested apart.
    void exportSingle(const std::optional<QString> &answer)
    {
        m_platform.answerFileDialog(answer);
        trigger(form().ui.mnuExportSingle);
    }

    // With a filterIndex the answer also names the filter entry the user chose. That matters for
    // names whose extension does not settle the kind of workbook.
    void exportDatabase(const QString &file, std::optional<int> filterIndex = {})
    {
        if (filterIndex)
            m_platform.answerSaveDialog(file, *filterIndex);
        else
            m_platform.answerFileDialog(file);
        trigger(form().ui.mnuExportDatabase);
    }

    // The dialog of an export: the filter list, the first entry shown, no
    // title, folder or file name of its own.
    void verifySaveDialog(const FileDialogRequest &request, const QString &filter)
    {
        QCOMPARE(request.filter, filter);
        QCOMPARE(request.filterIndex, 1);
        QCOMPARE(request.title, QString());
        QCOMPARE(request.initialFolder, QString());
        QCOMPARE(request.fileName, QString());
    }

    // Exactly one message may have been recorded, so a test whose window opening may leave
    // messages has to clear m_platform before the export.
    void verifyFailure(const QString &text)
    {
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyMessage(m_platform.messages.front(), text, kVialdexCaption, MessageButtons::Ok, MessageIcon::Critical);
    }

    // What the window shows of its order and record.
    QStringList windowState()
    {
        // Gathered in one list, so that a single comparison covers number, name, order and record
        // source. isHidden() tells whether the label itself was hidden, which also works when the
        // window was never shown; isVisible() would then be false in either case.
        return {form().ui.record2label->text(), boxText(form().ui.nametxt),
                form().ui.Label20->isHidden() ? "" : "Z to A",
                QString::number(int(form().Data1().recordset().recordSource()))};
    }

private slots:
    void init()
    {
        newFolder();
        // This is the picture that ethanol's path names by its last two parts, and
        // printShownRecord expects it on the page. The Structures folder it creates also serves as
        // the "folder of that name" in the failure tests.
        m_folder->writePicture(QStringLiteral("Structures/red.gif"), Qt::red);
    }
    void cleanup() { closeWindow(); }

    // ---- Single Record ----

    void singleRecordBlock_data()
    {
        // The number of times Next is triggered from the first record, which selects one of the
        // five records opened in singleRecordBlock.
        QTest::addColumn<int>("moves");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("every field; the picture path is not exported") << 0 << block(kEthanolValues);
        QTest::newRow("empty fields leave their labels alone") << 1 << block({"ACETONE", "", "67-64-1"});
        // The file has CR LF at each line end, however the note was stored. A line break already
        // stored as CR LF must not become CR CR LF.
        const QString noteInFile = QStringLiteral("Keep closed.\r\nStore cool.\r\nAway from light.");
        QTest::newRow("a three-line note with LF") << 2 << block(nameAndNote("WATER", noteInFile));
        QTest::newRow("a three-line note stored with CR LF") << 3 << block(nameAndNote("BENZENE", noteInFile));
        QTest::newRow("all boxes empty") << 4 << block({});
    }
    void singleRecordBlock()
    {
        QFETCH(int, moves);
        QFETCH(QByteArray, expected);
        // The order has to match the moves in the rows: 0 is ETHANOL, 1 ACETONE, 2 WATER, 3
        // BENZENE and 4 the empty record.
        openOn({ethanol(),
                record(QStringLiteral("ACETONE"), {{Column::CAS, QStringLiteral("67-64-1")}}),
                record(QStringLiteral("WATER"), {{Column::SpecialNote, kNote}}),
                record(QStringLiteral("BENZENE"), {{Column::SpecialNote, QString(kNote).replace("\n", "\r\n")}}),
                ChemicalRecord{}});
        for (int i = 0; i < moves; ++i)
            trigger(form().ui.mnuNext);

        const QString file = path(QStringLiteral("record.txt"));
        exportSingle(file);
        // Compared as bytes, so blanks, line ends and the UTF-8 form of the special characters all
        // count.
        QCOMPARE(fileBytes(file), expected);
        QVERIFY(m_platform.messages.empty());
        QCOMPARE(m_platform.saveDialogs.size(), std::size_t(1));
        verifySaveDialog(m_platform.saveDialogs.front(), kSingleRecordFilter);
    }

    // Each export appends a block, the older first; an existing file keeps
    // what it held. Every use of the dialog starts without a file name.
    void exportsAppendToOneFile()
    {
        openOn(tableRecords());
        // The name ends in .doc, yet the blocks are expected as the same plain text as in a .txt
        // file.
        const QString file = m_folder->writeFile(QStringLiteral("records.doc"), "kept\r\n");
        exportSingle(file);
        trigger(form().ui.mnuNext);
        exportSingle(file);
        QCOMPARE(fileBytes(file), "kept\r\n" + block(kEthanolValues) + block({"ACETONE", "", "67-64-1"}));
        // The third dialog comes from the other export. It too has to start without a name,
        // although a file was chosen twice before.
        exportDatabase(path(QStringLiteral("book.xls")));
        QCOMPARE(m_platform.saveDialogs.size(), std::size_t(3));
        for (const FileDialogRequest &request : m_platform.saveDialogs)
            QCOMPARE(request.fileName, QString());
    }

    // Cancel, an empty name or one blank: nothing is written anywhere, not
    // even in the current folder that a bare name would mean, by either
    // export.
    void exportWithoutName_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<std::optional<QString>>("answer");
        // Two menu items with three answers each give six rows, named after the item and the
        // answer.
        for (const char *item : {"mnuExportSingle", "mnuExportDatabase"}) {
            QTest::addRow("%s, cancel", item) << item << std::optional<QString>();
            QTest::addRow("%s, empty", item) << item << std::optional<QString>(QString());
            QTest::addRow("%s, one blank", item) << item << std::optional<QString>(QStringLiteral(" "));
        }
    }
    void exportWithoutName()
    {
        QFETCH(QString, item);
        QFETCH(std::optional<QString>, answer);
        openOn(tableRecords());
        const QString current = QDir::currentPath();
        // With the test folder as the current folder, a file written under a bare name would show
        // up in the comparison below.
        QVERIFY(QDir::setCurrent(m_folder->path()));
        const auto before = filesUnder(m_folder->path());
        // Enabled on purpose, so the check at the end shows that the command disabled it even
        // though nothing was exported.
        form().ui.browsebtn->setEnabled(true);
        m_platform.answerFileDialog(answer);
        trigger(control<QAction>(form(), item));
        // Put back before the comparisons, because a failed one returns from the function and
        // would leave the later tests in this folder.
        QVERIFY(QDir::setCurrent(current));
        QCOMPARE(filesUnder(m_folder->path()), before);
        QVERIFY(m_platform.messages.empty());
        // The export must stop before its progress display begins, not be cancelled within it.
        QVERIFY(m_platform.progress.empty());
        QVERIFY(!form().ui.browsebtn->isEnabled());
    }

    void unwritableTextFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("a folder of that name")
            << "Structures" << "The export failed: \"%1\" is a folder, not a file.";
        QTest::newRow("a folder that does not exist")
            << "missing/record.txt" << "The export failed: the folder \"%2\" does not exist.";
        QTest::newRow("a read-only file")
            << "readonly.txt" << "The export failed: the file \"%1\" is read-only. It was left as it was.";
        // The filter of the single record offers *.xls, so a user can pick a real workbook. Text
        // appended to it would break it, hence the refusal.
        QTest::newRow("a workbook under an offered name")
            << "foreign.xls" << "The export failed: the file \"%1\" is not a text file, and adding the record's "
                                "text would damage it. It was left as it was.";
    }
    void unwritableTextFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        openOn(tableRecords());
        // All the files are prepared for every row, so the rows differ only in the name they
        // choose.
        const QString readOnly = m_folder->writeFile(QStringLiteral("readonly.txt"), "old\r\n");
        QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(QFile::copy(kForeignWorkbook, path(QStringLiteral("foreign.xls"))));
        // Taken after the files are prepared and before the export, so that any difference comes
        // from the export alone.
        const auto before = filesUnder(m_folder->path());
        const QString file = path(name);
        exportSingle(file);
        verifyFailure(shownText(message, file));
        QCOMPARE(filesUnder(m_folder->path()), before);
        // The first entry of windowState is the record number. A failed export must leave the
        // window on record 1.
        QCOMPARE(windowState().first(), QStringLiteral("1"));
    }

    // ---- Entire Database ----

    // Sorted Z to A with the second record current: the sheet holds the
    // header and the records in the table's own order, and the window's
    // order and record are as they were.
    void entireDatabaseInTableOrder()
    {
        openOn(tableRecords());
        trigger(form().ui.mnuSortZA);
        trigger(form().ui.mnuNext);
        const QStringList before = windowState();
        // From Z to A the order is WATER, ETHANOL, BENZENE, ACETONE, so one Next from the top
        // leads to ETHANOL as number 2. Checking it here makes sure that the export really starts
        // from a sorted window.
        QCOMPARE(before, QStringList({"2", "ETHANOL", "Z to A", QString::number(int(RecordSource::ZtoA))}));

        const QString file = path(QStringLiteral("Chemicals.xls"));
        exportDatabase(file);

        const WorkbookContent book = readWorkbook(file);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.sheets.size(), 1);
        QCOMPARE(book.sheets[0].name, QStringLiteral("WorkSheet1"));
        // The header and four records, with ETHANOL first as in the table, not WATER as in the
        // window.
        QCOMPARE(book.sheets[0].rows, expectedRows(tableRecords()));
        verifySaveDialog(m_platform.saveDialogs.front(), kWorkbookFilter);
        QCOMPARE(m_platform.progress.size(), std::size_t(1));
        QCOMPARE(m_platform.progress[0].label, QStringLiteral("Exporting the database..."));
        // The progress counts records without the header row, so it ends at 4 of 4.
        QCOMPARE(m_platform.progress[0].total, 4);
        QCOMPARE(m_platform.progress[0].lastDone, 4);
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyMessage(m_platform.messages[0],
                      QStringLiteral("The database was exported: 4 records were written to the sheet \"WorkSheet1\" "
                                     "of \"%1\".").arg(file),
                      kVialdexCaption, MessageButtons::Ok, MessageIcon::Information);

        QCOMPARE(windowState(), before);
        // Next from ETHANOL leads to BENZENE from Z to A but would lead to ACETONE in table order.
        // The sorted record set itself must have survived, not just the labels.
        trigger(form().ui.mnuNext);
        QCOMPARE(boxText(form().ui.nametxt), QStringLiteral("BENZENE"));
    }

    // The name's extension decides the kind of workbook; a name without
    // ".xls" or ".xlsx" follows the filter entry chosen.
    void workbookKindFollowsNameThenFilter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QByteArray>("kind");
        QTest::newRow(".xls") << "book.xls" << 1 << QByteArray("xls");
        QTest::newRow(".xlsx") << "book.xlsx" << 1 << QByteArray("xlsx");
        QTest::newRow(".XLSX") << "book.XLSX" << 1 << QByteArray("xlsx");
        // Name and filter entry disagree here, and the name wins.
        QTest::newRow(".xls with the .xlsx entry") << "book.xls" << 2 << QByteArray("xls");
        QTest::newRow("no extension, .xls entry") << "book" << 1 << QByteArray("xls");
        QTest::newRow("no extension, .xlsx entry") << "book" << 2 << QByteArray("xlsx");
        // An extension that is neither .xls nor .xlsx counts as none, so entry 2 makes this an
        // .xlsx workbook although the name stays book.data.
        QTest::newRow("another extension, .xlsx entry") << "book.data" << 2 << QByteArray("xlsx");
    }
    void workbookKindFollowsNameThenFilter()
    {
        QFETCH(QString, name);
        QFETCH(int, filterIndex);
        QFETCH(QByteArray, kind);
        openOn(tableRecords());
        const QString file = path(name);
        exportDatabase(file, filterIndex);
        QCOMPARE(workbookKind(file), kind);
        // The reader of .xlsx files goes by the name.
        const QString named = path(QStringLiteral("read.") + kind);
        // Copied under the extension of the expected kind, so "book" written as .xlsx is read as
        // read.xlsx.
        QVERIFY(QFile::copy(file, named));
        const WorkbookContent book = readWorkbook(named);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.sheets.size(), 1);
        QCOMPARE(book.sheets[0].rows, expectedRows(tableRecords()));
    }

    // A second export into the same workbook changes nothing and says so.
    void secondExportIntoTheSameWorkbook()
    {
        openOn(tableRecords());
        const QString file = path(QStringLiteral("Chemicals.xls"));
        exportDatabase(file);
        // The whole content is kept, so the second export is shown to leave every byte alone and
        // not merely the rows.
        const QByteArray first = fileBytes(file);
        exportDatabase(file);
        QCOMPARE(fileBytes(file), first);
        // The first message reports the success of the first export. The refusal is the second one
        // and comes as information, not with the critical icon that verifyFailure expects.
        QCOMPARE(m_platform.messages.size(), std::size_t(2));
        verifyMessage(m_platform.messages[1],
                      QStringLiteral("The database was not exported: the workbook \"%1\" already has a sheet "
                                     "\"WorkSheet1\". The workbook was left as it was. Choose another file name to "
                                     "export the database.").arg(file),
                      kVialdexCaption, MessageButtons::Ok, MessageIcon::Information);
    }

    // A workbook of another program gets the sheet after its own.
    void sheetAddedToAnotherWorkbook()
    {
        openOn(tableRecords());
        const QString file = path(QStringLiteral("foreign.xls"));
        QVERIFY(QFile::copy(kForeignWorkbook, file));
        const WorkbookContent before = readWorkbook(file);
        // Asked of the fixture before the export, so that an unsuitable fixture fails here and is
        // not taken for a fault of the export.
        QVERIFY(before.containerReadByXlrd);
        exportDatabase(file);
        const WorkbookContent after = readWorkbook(file);
        QVERIFY2(after.error.isEmpty(), qPrintable(after.error));
        // Exactly one sheet is added, and it goes to the end. The old sheets keep their positions,
        // which is why the loop can compare them by the same index.
        QCOMPARE(after.sheets.size(), before.sheets.size() + 1);
        for (qsizetype i = 0; i < before.sheets.size(); ++i)
            QCOMPARE(after.sheets[i].rows, before.sheets[i].rows);
        QCOMPARE(after.sheets.last().name, QStringLiteral("WorkSheet1"));
        QCOMPARE(after.sheets.last().rows, expectedRows(tableRecords()));
    }

    // Cancelled in its progress: no file, or the workbook as it was.
    void cancelledExport_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("existing");
        QTest::newRow("new .xls") << "book.xls" << false;
        QTest::newRow("new .xlsx") << "book.xlsx" << false;
        QTest::newRow("existing .xls") << "foreign.xls" << true;
    }
    void cancelledExport()
    {
        QFETCH(QString, name);
        QFETCH(bool, existing);
        openOn(tableRecords());
        if (existing)
            QVERIFY(QFile::copy(kForeignWorkbook, path(name)));
        // Taken after the copy, so for the existing workbook the comparison covers its full
        // content, and for the new ones that no file remains.
        const auto before = filesUnder(m_folder->path());
        // The cancel falls at 1 while the table has four records, so the export is stopped before
        // it is complete.
        m_platform.cancelProgressAt(1);
        exportDatabase(path(name));
        QCOMPARE(filesUnder(m_folder->path()), before);
        // The user cancelled, so neither a success nor a failure is reported.
        QVERIFY(m_platform.messages.empty());
    }

    // Each failure is told as the export words it; the target and every
    // other file stay as they were.
    void failedExport_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("a folder of that name") << "Structures" << "The export failed: \"%1\" is a folder, not a file.";
        QTest::newRow("a folder that does not exist")
            << "missing/book.xls" << "The export failed: the folder \"%2\" does not exist.";
        QTest::newRow("a read-only workbook")
            << "readonly.xls" << "The export failed: the file \"%1\" is read-only. It was left as it was.";
        QTest::newRow("a file that is no workbook")
            << "notes.xls"
            << "The export failed: the file \"%1\" is not an Excel 97-2003 workbook. It was left as it was.";
        // An existing .xlsx is refused whatever it holds. The old.xlsx prepared below is plain
        // text, and the message still speaks only of the file being there.
        QTest::newRow("an existing .xlsx")
            << "old.xlsx"
            << "The export failed: the file \"%1\" already exists. An Excel Workbook (*.xlsx) is always written as a "
               "new file, so no file is overwritten: choose a new file name, or export as an Excel 97-2003 workbook "
               "(*.xls) to add the sheet to an existing workbook.";
    }
    void failedExport()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        openOn(tableRecords());
        // A real workbook, so its read-only permission is the only thing that can stop the export.
        QVERIFY(QFile::copy(kForeignWorkbook, path(QStringLiteral("readonly.xls"))));
        QVERIFY(QFile::setPermissions(path(QStringLiteral("readonly.xls")), QFile::ReadOwner | QFile::ReadOther));
        // Has the right extension but the wrong content, so the export must look into the file
        // before it adds a sheet.
        m_folder->writeFile(QStringLiteral("notes.xls"), "not a workbook\r\n");
        m_folder->writeFile(QStringLiteral("old.xlsx"), "an older file\r\n");
        const auto before = filesUnder(m_folder->path());
        const QString file = path(name);
        exportDatabase(file);
        verifyFailure(shownText(message, file));
        QCOMPARE(filesUnder(m_folder->path()), before);
    }

    // More records than an .xls sheet holds: the export says so before it
    // writes anything.
    void tooManyRecordsForXls()
    {
        // An .xls sheet has 65,536 rows and one goes to the header, which leaves 65,535 for
        // records. 65,536 records are thus the smallest number that does not fit. The records are
        // generated one by one from their index.
        createDatabaseFile(m_folder->databasePath(), 65536,
                           [](qint64 i) { return record(QStringLiteral("R%1").arg(i)); });
        open();
        // Drops whatever opening the window recorded, since verifyFailure allows exactly one
        // message.
        m_platform.clear();
        const auto before = filesUnder(m_folder->path());
        exportDatabase(path(QStringLiteral("big.xls")));
        verifyFailure(QStringLiteral(
            "The export failed: the database holds 65,536 records, but an Excel 97-2003 worksheet holds at most "
            "65,535 records below its header row. Nothing was written. Export as an Excel Workbook (*.xlsx), which "
            "holds them all."));
        QCOMPARE(filesUnder(m_folder->path()), before);
    }

    // Without a database there are no records to read: the export says so.
    void noDatabase()
    {
        // Opened with open() and not openOn, so no records are put into the folder first. The
        // failure then comes from reading the records, and no workbook may be left behind.
        open();
        m_platform.clear();
        const QString file = path(QStringLiteral("book.xls"));
        exportDatabase(file);
        verifyFailure(QStringLiteral("The export failed: the records could not be read (The database \"%1\" is "
                                     "not open.). Nothing was written.").arg(m_folder->databasePath()));
        QVERIFY(!QFile::exists(file));
    }

    // ---- Print ----

    // OK prints the shown record and its picture on the chosen printer; the
    // window stays as it was but for browsebtn.
    void printShownRecord()
    {
        openOn(tableRecords());
        trigger(form().ui.mnuSortZA);
        trigger(form().ui.mnuNext);
        // Enabled first, so that its being disabled at the end can be traced to the print command.
        form().ui.browsebtn->setEnabled(true);
        const QStringList before = windowState();
        const QString pdf = path(QStringLiteral("printed.pdf"));
        // The path given as the answer makes the chosen printer write a PDF, which can then be
        // read back.
        m_platform.answerPrintDialog(pdf);
        trigger(form().ui.mnuPrint);

        QCOMPARE(m_platform.printDialogs, 1);
        QVERIFY(m_platform.messages.empty());
        const QStringList lines = pdfLines(pdf);
        // pdfLines reduces runs of blanks to one, so the labels stand here with a single blank
        // before the value and not with the padding of the text file. The lines may appear
        // anywhere in the page's text.
        for (const QString &expected :
             {QStringLiteral("Chemical Name : ETHANOL"), QStringLiteral("CAS Registry Number : 64-17-5"),
              QStringLiteral("EC Number : 200-578-6"), QStringLiteral("Purity (Commercial) : ≥ 99.8 %"),
              QStringLiteral("Link1 Page : https://pubchem.ncbi.nlm.nih.gov/compound/702"),
              QStringLiteral("Special Note : Highly flammable.")})
            QVERIFY2(lines.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + lines.join('\n')));
        // Exactly one picture, on page 1: the red.gif that ethanol names.
        QCOMPARE(pdfPicturePages(pdf), QList<int>{1});
        QCOMPARE(windowState(), before);
        QVERIFY(!form().ui.browsebtn->isEnabled());
    }

    // Cancelling the print dialog writes no file and shows no message, but browsebtn is disabled
    // just as after a real print.
    void cancelledPrint()
    {
        openOn(tableRecords());
        form().ui.browsebtn->setEnabled(true);
        const auto before = filesUnder(m_folder->path());
        m_platform.answerPrintDialog(std::nullopt);
        trigger(form().ui.mnuPrint);
        QCOMPARE(m_platform.printDialogs, 1);
        QCOMPARE(filesUnder(m_folder->path()), before);
        QVERIFY(m_platform.messages.empty());
        QVERIFY(!form().ui.browsebtn->isEnabled());
    }

    void failedPrint()
    {
        openOn(tableRecords());
        // The folder "missing" does not exist, so the printer cannot open its output file. The
        // user has to be told instead of the print ending silently.
        m_platform.answerPrintDialog(path(QStringLiteral("missing/printed.pdf")));
        trigger(form().ui.mnuPrint);
        verifyFailure(QStringLiteral("The record could not be printed: the printer could not be started."));
    }
};

// Supplies main with a QApplication. The .moc include has to follow, because the class with
// Q_OBJECT is defined in this .cpp file.
QTEST_MAIN(TestExportWindow)
#include "test_export_window.moc"
