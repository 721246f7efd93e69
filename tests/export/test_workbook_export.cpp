// The whole-table export: workbooks read back by independent readers, the
// sheet added to a workbook of another program, and every failure leaving
// the chosen file as it was.
#include "app/export/BiffRecords.h"
#include "app/export/BiffWorkbook.h"
#include "app/export/CompoundFile.h"
#include "app/export/ExportError.h"
#include "app/export/WorkbookExport.h"
#include "files/TemporaryFiles.h"
#include "tests/export/WorkbookCheck.h"
#include "tests/support/Files.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <unistd.h>

using namespace vialdex;
using namespace vialdex::test;

// A type must be known to Qt's meta-type system to serve as a test data column. The macro
// specialises a Qt template and has to stand at global scope, hence the full names.
Q_DECLARE_METATYPE(vialdex::WorkbookFormat)
Q_DECLARE_METATYPE(std::vector<vialdex::ChemicalRecord>)

namespace {

// The tests copy this file and export into the copy, so the fixture itself stays unchanged.
const QString kForeignWorkbook = QStringLiteral(VIALDEX_EXPORT_TESTS_DIR "/fixtures/foreign_two_sheets.xls");

// Text of the given length made of the pattern, so that long values hold
// one- and two-byte characters at every place a record may split them.
QString textOfLength(qsizetype length, const QString &pattern)
{
    QString text;
    text.reserve(length + pattern.size());
    // The pattern must not be empty, or the loop would never end. It may overshoot by part of a
    // pattern, which truncate() cuts off: length 7 of "abc" grows to 9 and is cut to "abcabca".
    // The length counts UTF-16 units, so an odd one can split a surrogate pair.
    while (text.size() < length)
        text += pattern;
    text.truncate(length);
    return text;
}

// Columns that are not named stay empty. If a column is named twice, the later value wins.
ChemicalRecord record(std::initializer_list<std::pair<Column, QString>> values)
{
    ChemicalRecord result;
    for (const auto &[column, value] : values)
        result[column] = value;
    return result;
}

// 404 records in a fixed order. valueTooLongForACell() changes the second one and expects its
// number in the message, so a record put in before it would break that test.
std::vector<ChemicalRecord> contentRecords()
{
    std::vector<ChemicalRecord> records;
    records.push_back(record({{Column::Name, QStringLiteral("ACETONE")},
                              {Column::IUPAC, QStringLiteral("propan-2-one")},
                              {Column::CAS, QStringLiteral("67-64-1")}}));
    // Values that a writer or reader could alter: a text that looks like a formula, a number with
    // leading zeros, blanks at the ends, both kinds of line break, and a text that looks like an
    // escape in the workbook's XML. The last value has exactly the 32,767 characters that a cell
    // can hold.
    records.push_back(record({
        {Column::Name, QStringLiteral("NATRIUMCHLORID – KOCHSALZ")},
        {Column::IUPAC, QStringLiteral("α-Tocopherol 化学品 🧪")},
        {Column::CAS, QStringLiteral("He said \"dry\" and 'cool'")},
        {Column::SpecialNote, QStringLiteral("line one\r\nline two\r\nline three")},
        {Column::Solubility, QStringLiteral("a\tb\nc")},
        {Column::STP, textOfLength(1000, QStringLiteral("Titrate with 0.1 M NaOH; "))},
        {Column::SMILES, QStringLiteral("=1+2")},
        {Column::MolWeight, QStringLiteral("007")},
        {Column::Appearance, QStringLiteral("  padded  ")},
        {Column::Link1, QStringLiteral("_x000D_ stays text")},
        {Column::Image, textOfLength(32767, QStringLiteral("Säure 酸 "))},
    }));
    // A record without values between filled ones: if the writer lost its place here, the rows
    // after it would be compared with the wrong records.
    records.push_back(ChemicalRecord{});
    // Many strings of many lengths and both widths: the string table runs
    // over many CONTINUE records and strings break at every kind of place.
    for (int i = 0; i < 400; ++i) {
        // The multipliers spread the lengths without a random source, so a failure can be
        // repeated. The first text runs from 0 to 699 characters: i = 1 gives 53, and i = 14 gives
        // 742 % 700 = 42. Every third one holds a character that needs two bytes. The + 1 keeps
        // the second text from being empty.
        records.push_back(record({
            {Column::Name, QStringLiteral("NAME %1").arg(i)},
            {Column::Spgr, textOfLength(i * 53 % 700, i % 3 == 0 ? QStringLiteral("ü漢x") : QStringLiteral("abc"))},
            {Column::Link2, textOfLength(i * 29 % 300 + 1, QStringLiteral("é"))},
        }));
    }
    // A short record after the long run, which reads back only if the strings before it ended
    // where the table says.
    records.push_back(record({{Column::Name, QStringLiteral("LAST")}, {Column::EC, QStringLiteral("Reagent 7")}}));
    return records;
}

// Strings of characters of two UTF-16 units (surrogate pairs), of both
// parities of length and place, so that the string table's records end
// between the two units of such a character somewhere.
std::vector<ChemicalRecord> pairsAtRecordEnds()
{
    std::vector<ChemicalRecord> records;
    for (int i = 0; i < 300; ++i) {
        // The single unit in front moves every pair of an odd record by one place. For i = 0 the
        // text is 200 units with pairs at even places; for i = 1 it is 1 + 202 = 203 units with
        // pairs at odd places. The length given to textOfLength() is always even, so no pair is
        // cut in half.
        const QString prefix = i % 2 ? QStringLiteral("a") : QString();
        records.push_back(record({{Column::Name, prefix + textOfLength(2 * (100 + i), QStringLiteral("𝛼🧪"))}}));
    }
    return records;
}

// Values with the characters that XML cannot hold (NUL, U+FFFE, U+FFFF),
// also next to text that looks like the workbook's escape of them.
std::vector<ChemicalRecord> charactersXmlCannotHold()
{
    const QChar nul(u'\0');
    const QChar fffe(u'\uFFFE');
    const QChar ffff(u'\uFFFF');
    // The characters stand in the middle, at the start, at the end, alone and next to each other.
    // QString() around the first one is needed where a second QChar or a literal follows, since
    // two QChars do not add up to a string.
    return {record({{Column::Name, QStringLiteral("BEFORE") + nul + QStringLiteral("AFTER")},
                    {Column::IUPAC, QString(nul) + QStringLiteral("first")},
                    {Column::CAS, QStringLiteral("last") + nul}}),
            record({{Column::Name, QStringLiteral("x") + fffe + QStringLiteral("y")},
                    {Column::IUPAC, QString(ffff)},
                    {Column::SpecialNote, QString(fffe) + ffff + nul}}),
            record({{Column::Name, QStringLiteral("_x0000_") + nul + QStringLiteral("_xFFFE_") + fffe},
                    {Column::IUPAC, QStringLiteral("_x005F_ _xffff_ _x00") + ffff}})};
}

// The first difference between the rows, or nothing.
QString firstDifference(const Rows &actual, const Rows &expected)
{
    // Rows are compared only as far as both sides have them, so a wrong cell is reported before a
    // wrong number of rows. The numbers in the report count from 0.
    for (qsizetype r = 0; r < std::min(actual.size(), expected.size()); ++r) {
        // value() gives an empty string past the end of a row, so a missing cell at the end counts
        // as an empty one: {"a"} equals {"a", ""}, while {"a"} and {"a", "b"} differ in column 1.
        for (qsizetype c = 0; c < std::max(actual[r].size(), expected[r].size()); ++c) {
            const QString got = actual[r].value(c);
            const QString want = expected[r].value(c);
            // The report shows 60 characters of each side and the full lengths, so a long text
            // that was cut short can be told by its size.
            if (got != want)
                return QStringLiteral("row %1 column %2: got \"%3\" (%4 characters), expected \"%5\" (%6 characters)")
                    .arg(r).arg(c).arg(got.left(60)).arg(got.size()).arg(want.left(60)).arg(want.size());
        }
    }
    if (actual.size() != expected.size())
        return QStringLiteral("%1 rows, expected %2").arg(actual.size()).arg(expected.size());
    return {};
}

// An .xls file of this program's own writer, with one sheet of that name.
void writeOwnWorkbook(const QString &path, const QString &sheetName)
{
    // The builder and the stream use the same string table, so the row has to be added before
    // newWorkbookStream() puts the two together.
    biff::SharedStrings strings;
    biff::SheetBuilder sheet(strings, biff::kNewWorkbookCellFormat);
    const QString values[] = {QStringLiteral("kept")};
    sheet.addRow(values);
    ole::writeCompoundFile(path, QStringLiteral("Workbook"), biff::newWorkbookStream(sheetName, strings, sheet));
}

// A workbook stream of a BOF followed by the given records.
QByteArray streamAfterBof(const QByteArray &records)
{
    // The BOF in front makes the stream pass as a workbook, so the export gets as far as the
    // records behind it. Without it the answer would be that the file is not a workbook.
    QByteArray stream;
    biff::putRecord(stream, biff::Rec::Bof, biff::bofData(biff::kGlobalsSubstream));
    return stream + records;
}

ExportError expectFailure(const std::function<void()> &exportCall)
{
    try {
        exportCall();
    } catch (const ExportError &error) {
        return error;
    }
    return ExportError(QStringLiteral("(no failure)"));
}

} // namespace

// Tests that share m_dir use file names of their own, so that no export meets a file of another
// test. Tests that check the whole content of a folder against a fixed list make a folder for
// themselves.
class TestWorkbookExport : public QObject {
    Q_OBJECT

private slots:
    void newWorkbook_data();
    void newWorkbook();
    void workbookWithTheSheetIsLeftAsItWas_data();
    void workbookWithTheSheetIsLeftAsItWas();
    void sheetAddedToForeignWorkbook();
    void failureLeavesFileAsItWas_data();
    void failureLeavesFileAsItWas();
    void progressCountsRecords();
    void cancelLeavesNothingBehind_data();
    void cancelLeavesNothingBehind();
    void valueTooLongForACell();
    void feedThatFails();
    void valuesReadBackWhole_data();
    void valuesReadBackWhole();
    void leftoversOfTheSameTargetAreRemoved_data();
    void leftoversOfTheSameTargetAreRemoved();
    void killedExportIsClearedByTheNext();

private:
    QTemporaryDir m_dir;
};

void TestWorkbookExport::newWorkbook_data()
{
    QTest::addColumn<WorkbookFormat>("format");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("Excel 97-2003") << WorkbookFormat::Xls << QStringLiteral("new.xls");
    QTest::newRow("Excel workbook") << WorkbookFormat::Xlsx << QStringLiteral("new.xlsx");
    // The format comes from the argument and not from the name, so a name without an extension
    // still gives a full .xls workbook.
    QTest::newRow("no extension") << WorkbookFormat::Xls << QStringLiteral("chemicals");
}

void TestWorkbookExport::newWorkbook()
{
    QFETCH(WorkbookFormat, format);
    QFETCH(QString, fileName);
    const QString path = m_dir.filePath(fileName);
    const std::vector<ChemicalRecord> records = contentRecords();

    // The path must not exist yet: with a workbook in place the export would add a sheet or
    // refuse, and the check for a single sheet would not hold.
    QCOMPARE(exportWorkbook(path, format, qint64(records.size()), feedOf(records)), ExportOutcome::Written);

    const WorkbookContent content = readWorkbook(path);
    // The reader's error is checked first, since after one the list of sheets cannot be relied on
    // to have an element 0.
    QVERIFY2(content.error.isEmpty(), qPrintable(content.error));
    QCOMPARE(content.sheets.size(), 1);
    QCOMPARE(content.sheets[0].name, QStringLiteral("WorkSheet1"));
    const QString difference = firstDifference(content.sheets[0].rows, expectedRows(records));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // These two checks concern the older binary format only: that xlrd accepts the container, and
    // that the positions stored in the stream are right.
    if (format == WorkbookFormat::Xls) {
        QVERIFY(content.containerReadByXlrd);
        QCOMPARE(checkBiffPositions(path), QStringLiteral("ok"));
    }
    // The owner must be able to write to the new file. A later export to the same .xls would
    // otherwise be refused as read-only.
    QCOMPARE(QFile::permissions(path) & QFileDevice::WriteOwner, QFileDevice::WriteOwner);
}

void TestWorkbookExport::workbookWithTheSheetIsLeftAsItWas_data()
{
    QTest::addColumn<QString>("sheetName");
    QTest::newRow("a second export into the same file") << QStringLiteral("WorkSheet1");
    // Excel does not allow two sheets whose names differ only in letter case, so this name counts
    // as taken too.
    QTest::newRow("the name in other letter case") << QStringLiteral("WORKSHEET1");
}

void TestWorkbookExport::workbookWithTheSheetIsLeftAsItWas()
{
    QFETCH(QString, sheetName);
    const QString path = m_dir.filePath(QStringLiteral("has-sheet.xls"));
    // Both rows use the same path, so the file of the row before is removed first.
    QFile::remove(path);
    writeOwnWorkbook(path, sheetName);
    const QByteArray before = fileBytes(path);
    const QStringList entries = folderEntries(m_dir.path());

    // feedOf() counts here how often the records are asked for. The count must stay 0: the sheet
    // has to be found before any record is read.
    int feedCalls = 0;
    const std::vector<ChemicalRecord> records = contentRecords();
    QCOMPARE(exportWorkbook(path, WorkbookFormat::Xls, qint64(records.size()), feedOf(records, &feedCalls)),
             ExportOutcome::SheetAlreadyPresent);

    QCOMPARE(feedCalls, 0);
    QVERIFY(fileBytes(path) == before);
    // The listing would show a temporary file left beside the workbook, which the comparison of
    // the bytes cannot see.
    QCOMPARE(folderEntries(m_dir.path()), entries);
}

void TestWorkbookExport::sheetAddedToForeignWorkbook()
{
    const QString path = m_dir.filePath(QStringLiteral("foreign.xls"));
    QVERIFY(QFile::copy(kForeignWorkbook, path));
    // QFile::copy() takes over the permissions of the source. If the fixture is read-only, the
    // copy would be too, and the export would refuse it.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    // The state before the export is read with the same reader as the state after it, so that any
    // difference between them comes from the export.
    const WorkbookContent before = readWorkbook(path);
    QVERIFY2(before.error.isEmpty(), qPrintable(before.error));
    QVERIFY(before.containerReadByXlrd); // the fixture itself is a sound container
    QCOMPARE(before.sheets.size(), 2);

    std::vector<ChemicalRecord> records = contentRecords();
    // Text the workbook already holds, which the new cells share.
    records.push_back(record({{Column::Name, QStringLiteral("Lösungsmittel für die Prüfung")}}));
    QCOMPARE(exportWorkbook(path, WorkbookFormat::Xls, qint64(records.size()), feedOf(records)),
             ExportOutcome::Written);

    const WorkbookContent after = readWorkbook(path);
    QVERIFY2(after.error.isEmpty(), qPrintable(after.error));
    QVERIFY(after.containerReadByXlrd);
    QCOMPARE(after.sheets.size(), 3);
    // The two old sheets keep their names, cells and order, and the new one comes last, at index
    // 2.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(after.sheets[i].name, before.sheets[i].name);
        const QString difference = firstDifference(after.sheets[i].rows, before.sheets[i].rows);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
    QCOMPARE(after.sheets[2].name, QStringLiteral("WorkSheet1"));
    const QString difference = firstDifference(after.sheets[2].rows, expectedRows(records));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(after.names, before.names);
    QCOMPARE(after.streams, before.streams);
    // Two empty lists would also be equal, so the number makes sure that the fixture really had
    // something to lose.
    QCOMPARE(after.streams.size(), 2);
    QCOMPARE(checkBiffPositions(path), QStringLiteral("ok"));
}

void TestWorkbookExport::failureLeavesFileAsItWas_data()
{
    QTest::addColumn<WorkbookFormat>("format");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content"); // of an existing file
    QTest::addColumn<bool>("readOnly");
    // For the rows with a missing folder %1 is the folder's path, for all others the path of the
    // file.
    QTest::addColumn<QString>("message"); // %1: the path

    const QString notAWorkbook =
        QStringLiteral("The export failed: the file \"%1\" is not an Excel 97-2003 workbook. It was left as it was.");
    const QString noFolder = QStringLiteral("The export failed: the folder \"%1\" does not exist.");
    const QString isFolder = QStringLiteral("The export failed: \"%1\" is a folder, not a file.");
    // A good start of a workbook. It is put into a stream named "Book", so the name of the stream
    // is the only reason to refuse that file.
    QByteArray bof;
    biff::putRecord(bof, biff::Rec::Bof, biff::bofData(biff::kGlobalsSubstream));
    // The presence of this record marks the workbook as protected; the export is to stop there.
    QByteArray filePass;
    biff::putRecord(filePass, biff::Rec::FilePass, QByteArray(54, '\x01'));
    const QByteArray cutShort = QByteArray::fromHex("0a0064000102030405");

    QTest::newRow("xls: a text file") << WorkbookFormat::Xls << "text.xls" << QByteArray("Name\tCAS\r\n") << false
                                      << notAWorkbook;
    // An existing file of no bytes is refused like any other foreign file, not filled as if it
    // were new.
    QTest::newRow("xls: an empty file") << WorkbookFormat::Xls << "empty.xls" << QByteArray("") << false
                                        << notAWorkbook;
    QTest::newRow("xls: a workbook of Excel 5") << WorkbookFormat::Xls << "book:excel5.xls" << bof << false
                                                << notAWorkbook;
    // The container and the name of the stream are right here, but the stream does not begin with
    // a BOF.
    QTest::newRow("xls: a workbook stream of another kind") << WorkbookFormat::Xls << "workbook:wrong-bof.xls"
                                                            << QByteArray(16, '\x09') << false << notAWorkbook;
    QTest::newRow("xls: password protected")
        << WorkbookFormat::Xls << "workbook:protected.xls" << streamAfterBof(filePass) << false
        << QStringLiteral("The export failed: the workbook \"%1\" is protected by a password. It was left as it was.");
    // The broken record follows a good BOF, so the file is known as a workbook and the message
    // changes from "not an Excel 97-2003 workbook" to "damaged".
    QTest::newRow("xls: damaged") << WorkbookFormat::Xls << "workbook:damaged.xls" << streamAfterBof(cutShort)
                                  << false
                                  << QStringLiteral("The export failed: the workbook \"%1\" is damaged. It was left "
                                                    "as it was.");
    // The content column stays empty because the prefix in the name makes the test copy the
    // fixture instead.
    QTest::newRow("xls: read-only workbook")
        << WorkbookFormat::Xls << "foreign:read-only.xls" << QByteArray() << true
        << QStringLiteral("The export failed: the file \"%1\" is read-only. It was left as it was.");
    QTest::newRow("xls: a folder") << WorkbookFormat::Xls << "folder:a-folder.xls" << QByteArray() << false
                                   << isFolder;
    QTest::newRow("xls: in a missing folder") << WorkbookFormat::Xls << "missing/new.xls" << QByteArray() << false
                                              << noFolder;
    // The new format never adds to a file, so the export refuses whatever is there, here even a
    // readable workbook.
    QTest::newRow("xlsx: an existing file")
        << WorkbookFormat::Xlsx << "foreign:existing.xlsx" << QByteArray() << false
        << QStringLiteral("The export failed: the file \"%1\" already exists. An Excel Workbook (*.xlsx) is always "
                          "written as a new file, so no file is overwritten: choose a new file name, or export as "
                          "an Excel 97-2003 workbook (*.xls) to add the sheet to an existing workbook.");
    QTest::newRow("xlsx: a folder") << WorkbookFormat::Xlsx << "folder:a-folder.xlsx" << QByteArray() << false
                                    << isFolder;
    QTest::newRow("xlsx: in a missing folder") << WorkbookFormat::Xlsx << "missing/new.xlsx" << QByteArray()
                                               << false << noFolder;
}

// The file name says what stands at the path: "book:" and "workbook:" a
// compound file with that stream, "foreign:" the foreign workbook, "folder:"
// a folder; a name with content a plain file.
void TestWorkbookExport::failureLeavesFileAsItWas()
{
    QFETCH(WorkbookFormat, format);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(bool, readOnly);
    QFETCH(QString, message);

    QTemporaryDir dir;
    // section() returns the whole text if there is no colon, so the kind is asked for only when
    // there is one. "book:excel5.xls" gives the kind "book" and the file excel5.xls; "text.xls"
    // gives an empty kind and keeps its name.
    const QString kind = fileName.contains(QLatin1Char(':')) ? fileName.section(QLatin1Char(':'), 0, 0) : QString();
    const QString path = dir.filePath(fileName.section(QLatin1Char(':'), -1));
    if (kind == QLatin1String("book"))
        ole::writeCompoundFile(path, QStringLiteral("Book"), content);
    else if (kind == QLatin1String("workbook"))
        ole::writeCompoundFile(path, QStringLiteral("Workbook"), content);
    else if (kind == QLatin1String("foreign"))
        QVERIFY(QFile::copy(kForeignWorkbook, path));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QFileInfo(path).fileName()));
    else if (!path.contains(QLatin1String("missing")))
        writeFileBytes(path, content);
    // Comes after the content is in place, since a read-only file could not be written any more.
    if (readOnly)
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // For a folder or a missing file there is no content to compare, so for those rows the listing
    // of the folder is the check that counts.
    const QByteArray before = fileBytes(path);
    const QStringList entries = folderEntries(dir.path());

    int feedCalls = 0;
    const std::vector<ChemicalRecord> records = contentRecords();
    // The lambda may capture by reference because expectFailure() calls it before it returns.
    const ExportError error = expectFailure(
        [&] { exportWorkbook(path, format, qint64(records.size()), feedOf(records, &feedCalls)); });

    const QString shownPath = path.contains(QLatin1String("missing")) ? QFileInfo(path).absolutePath() : path;
    QCOMPARE(error.message(), message.arg(shownPath));
    // The target is judged before the first record is asked for, so a refused export does not read
    // the whole table for nothing.
    QCOMPARE(feedCalls, 0);
    QVERIFY(fileBytes(path) == before);
    QCOMPARE(folderEntries(dir.path()), entries);
}

void TestWorkbookExport::progressCountsRecords()
{
    const QString path = m_dir.filePath(QStringLiteral("progress.xls"));
    QList<qint64> reported;
    // The return value decides whether the export goes on; true lets it run to the end.
    const auto progress = [&reported](qint64 done) {
        reported << done;
        return true;
    };
    const auto make = [](qint64 i) { return record({{Column::Name, QStringLiteral("R%1").arg(i)}}); };

    QCOMPARE(exportWorkbook(path, WorkbookFormat::Xls, 2500, generatedFeed(2500, make), progress),
             ExportOutcome::Written);
    // A report comes after each 1000 records and once more at the end: 2500 records give 1000,
    // 2000 and 2500. The brackets around the list keep the macro from taking its commas as
    // separators between arguments.
    QCOMPARE(reported, (QList<qint64>{1000, 2000, 2500}));
}

void TestWorkbookExport::cancelLeavesNothingBehind_data()
{
    QTest::addColumn<WorkbookFormat>("format");
    QTest::addColumn<bool>("intoForeignWorkbook");
    QTest::newRow("new xls") << WorkbookFormat::Xls << false;
    QTest::newRow("into an existing xls") << WorkbookFormat::Xls << true;
    QTest::newRow("new xlsx") << WorkbookFormat::Xlsx << false;
}

void TestWorkbookExport::cancelLeavesNothingBehind()
{
    QFETCH(WorkbookFormat, format);
    QFETCH(bool, intoForeignWorkbook);
    QTemporaryDir dir;
    const QString path =
        dir.filePath(format == WorkbookFormat::Xls ? QStringLiteral("c.xls") : QStringLiteral("c.xlsx"));
    if (intoForeignWorkbook)
        QVERIFY(QFile::copy(kForeignWorkbook, path));
    // Only the row with an existing workbook has bytes to compare here. For the new files the
    // listing proves that nothing was created.
    const QByteArray before = fileBytes(path);
    const QStringList entries = folderEntries(dir.path());

    QList<qint64> reported;
    // Returns true at 1000 and 2000 and false at 3000, which asks the export to stop.
    const auto stopAt3000 = [&reported](qint64 done) {
        reported << done;
        return done < 3000;
    };
    const auto make = [](qint64 i) { return record({{Column::Name, QStringLiteral("R%1").arg(i)}}); };
    QCOMPARE(exportWorkbook(path, format, 5000, generatedFeed(5000, make), stopAt3000), ExportOutcome::Cancelled);

    // No report follows the one that was answered with false, although 2000 of the 5000 records
    // were still to come.
    QCOMPARE(reported, (QList<qint64>{1000, 2000, 3000}));
    QCOMPARE(folderEntries(dir.path()), entries);
    QVERIFY(fileBytes(path) == before);
}

void TestWorkbookExport::valueTooLongForACell()
{
    QTemporaryDir dir;
    std::vector<ChemicalRecord> records = contentRecords();
    // One character more than a cell can hold. Index 1 is the second record, and the message
    // counts from 1, so it says "record 2". The picture value of the same record has exactly
    // 32,767 characters and must not be reported.
    records[1][Column::SpecialNote] = QString(32768, QLatin1Char('x'));
    for (WorkbookFormat format : {WorkbookFormat::Xls, WorkbookFormat::Xlsx}) {
        const QString path = dir.filePath(format == WorkbookFormat::Xls ? QStringLiteral("long.xls")
                                                                        : QStringLiteral("long.xlsx"));
        const ExportError error =
            expectFailure([&] { exportWorkbook(path, format, qint64(records.size()), feedOf(records)); });
        QCOMPARE(error.message(), QStringLiteral("The export failed: record 2 holds 32,768 characters in the column "
                                                 "SpecialNote, but an Excel cell holds at most 32,767. Nothing was "
                                                 "written."));
    }
    // Checked after both formats: neither a workbook nor a temporary file may remain from either.
    QCOMPARE(folderEntries(dir.path()), QStringList());
}

void TestWorkbookExport::feedThatFails()
{
    QTemporaryDir dir;
    // The return type has to be written out, because the body ends in a throw and has no return
    // from which bool could be deduced.
    const RecordFeed failing = [](const RecordVisitor &visit) -> bool {
        // One record goes through before the failure, so the export is already at work when it has
        // to clean up.
        visit(record({{Column::Name, QStringLiteral("FIRST")}}));
        throw std::runtime_error("disk I/O error");
    };
    const ExportError error = expectFailure(
        [&] { exportWorkbook(dir.filePath(QStringLiteral("f.xlsx")), WorkbookFormat::Xlsx, 2, failing); });
    // exportWorkbook() must turn the foreign exception into an ExportError, the only type that
    // expectFailure() catches, and carry its text in the brackets.
    QCOMPARE(error.message(),
             QStringLiteral("The export failed: the records could not be read (disk I/O error). Nothing was written."));
    QCOMPARE(folderEntries(dir.path()), QStringList());
}

// Every value reads back as it was, whatever characters it holds: the
// workbook stays well-formed and the readers open it.
void TestWorkbookExport::valuesReadBackWhole_data()
{
    QTest::addColumn<WorkbookFormat>("format");
    QTest::addColumn<std::vector<ChemicalRecord>>("records");
    QTest::newRow("characters XML cannot hold, Excel workbook") << WorkbookFormat::Xlsx << charactersXmlCannotHold();
    // This format holds no XML, so the same values have to come back although the two writers
    // store them in different ways.
    QTest::newRow("characters XML cannot hold, Excel 97-2003") << WorkbookFormat::Xls << charactersXmlCannotHold();
    QTest::newRow("surrogate pairs at the string table's record ends") << WorkbookFormat::Xls << pairsAtRecordEnds();
    QTest::newRow("surrogate pairs, Excel workbook") << WorkbookFormat::Xlsx << pairsAtRecordEnds();
}

void TestWorkbookExport::valuesReadBackWhole()
{
    QFETCH(WorkbookFormat, format);
    QFETCH(std::vector<ChemicalRecord>, records);
    QTemporaryDir dir;
    const QString path = dir.filePath(format == WorkbookFormat::Xls ? QStringLiteral("values.xls")
                                                                    : QStringLiteral("values.xlsx"));

    QCOMPARE(exportWorkbook(path, format, qint64(records.size()), feedOf(records)), ExportOutcome::Written);

    const WorkbookContent content = readWorkbook(path);
    QVERIFY2(content.error.isEmpty(), qPrintable(content.error));
    if (format == WorkbookFormat::Xls)
        QVERIFY(content.containerReadByXlrd);
    QCOMPARE(content.sheets.size(), 1);
    // A single wrong or lost character changes its cell, and the difference names the row and the
    // column.
    const QString difference = firstDifference(content.sheets[0].rows, expectedRows(records));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// A crash while a workbook was written leaves its hidden temporary file
// (".<name>.<8 hex digits>.part"); the next export to the same file removes
// it before it writes. A file of any other name, and the temporary file of
// an export still at work, stays.
void TestWorkbookExport::leftoversOfTheSameTargetAreRemoved_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("held"); // by an export still at work
    QTest::addColumn<bool>("removed");
    QTest::newRow("cut short") << "out.xlsx" << ".out.xlsx.0123abcd.part" << false << true;
    // The brackets, the blank and the plus sign must be matched as plain characters. Taken as a
    // regular expression, "out (1)+" would not match its own file name.
    QTest::newRow("a name with pattern characters") << "out (1)+.xls" << ".out (1)+.xls.fedcba98.part" << false << true;
    // The same name as in the first row. Only the hold makes the difference between removed and
    // kept.
    QTest::newRow("an export still at work") << "out.xlsx" << ".out.xlsx.0123abcd.part" << true << false;
    QTest::newRow("another file's") << "out.xlsx" << ".other.xlsx.0123abcd.part" << false << false;
    // This row and the next two come close to the pattern: the digits must be lower case, there
    // must be eight of them, and nothing may follow ".part".
    QTest::newRow("capital hex digits") << "out.xlsx" << ".out.xlsx.0123ABCD.part" << false << false;
    QTest::newRow("seven hex digits") << "out.xlsx" << ".out.xlsx.0123abc.part" << false << false;
    QTest::newRow("a longer name") << "out.xlsx" << ".out.xlsx.0123abcd.part.keep" << false << false;
    QTest::newRow("not hidden") << "out.xlsx" << "out.xlsx.0123abcd.part" << false << false;
    // The reverse of the second row: as a regular expression "out (1)+" would match "out 1", and a
    // file that belongs to another target would be deleted.
    QTest::newRow("pattern characters taken as they are") << "out (1)+.xls"
                                                          << ".out 1.xls.fedcba98.part" << false << false;
}

void TestWorkbookExport::leftoversOfTheSameTargetAreRemoved()
{
    QFETCH(QString, target);
    QFETCH(QString, name);
    QFETCH(bool, held);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    const QString leftover = dir.filePath(name);
    writeFileBytes(leftover, QByteArray(4096, 'x'));
    // Filled only for the row that needs it. It lives to the end of the test, so the file is held
    // during the whole export and the checks after it.
    std::optional<TemporaryFileHold> atWork;
    if (held)
        atWork.emplace(leftover);

    const std::vector<ChemicalRecord> records = contentRecords();
    const WorkbookFormat format = target.endsWith(QLatin1String(".xlsx")) ? WorkbookFormat::Xlsx : WorkbookFormat::Xls;
    QCOMPARE(exportWorkbook(dir.filePath(target), format, qint64(records.size()), feedOf(records)),
             ExportOutcome::Written);

    QCOMPARE(QFile::exists(leftover), !removed);
    QStringList expected{target};
    if (!removed)
        expected << name;
    // The list is built with the target first and then sorted, so that its order does not depend
    // on which of the two names comes first.
    expected.sort();
    // The comparison of the whole folder also shows that the export left no temporary file of its
    // own.
    QCOMPARE(folderEntries(dir.path()), expected);
}

namespace {

// Run as a child: exports to the workbook, says so after its first record
// and waits there to be killed.
int exportAndWait(const QString &path)
{
    const RecordFeed stalling = [](const RecordVisitor &visit) {
        // The record is handed over before the parent is told, so the kill comes while the export
        // is at work.
        visit(record({{Column::Name, QStringLiteral("FIRST")}}));
        std::printf("writing\n");
        // Output to a pipe is buffered in full. Without the flush the line would stay in the
        // child, which never ends by itself, and the parent would wait until its time ran out.
        std::fflush(stdout);
        ::pause();
        // pause() returns only after a signal handler has run, and SIGKILL cannot be handled, so
        // the parent's kill ends the process before this line.
        return true;
    };
    exportWorkbook(path, WorkbookFormat::Xlsx, 2, stalling);
    return 0;
}

} // namespace

// A real crash: the export's process killed while it writes. Its temporary
// file stays behind until the next export to the same file.
void TestWorkbookExport::killedExportIsClearedByTheNext()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("killed.xlsx"));
    QProcess child;
    // Starts this same test program again. main() sees the switch and runs exportAndWait() in
    // place of the tests.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--export-and-wait"), path});
    QVERIFY(child.waitForReadyRead(30000));
    // The line says that the export has taken its first record. Killed earlier, the child might
    // not have made its temporary file yet.
    QCOMPARE(child.readLine().trimmed(), QByteArray("writing"));
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    // SIGKILL gives the child no chance to clean up. The wait makes sure that the process is gone,
    // so that the next export does not meet one still at work.
    QVERIFY(child.waitForFinished(30000));
    const QStringList left = folderEntries(dir.path());
    // The only entry is the hidden temporary file. The target itself does not exist yet, so a
    // reader never sees half a workbook under its name.
    QCOMPARE(left.size(), 1);
    QVERIFY2(left.front().startsWith(QStringLiteral(".killed.xlsx.")), qPrintable(left.front()));

    const std::vector<ChemicalRecord> records = contentRecords();
    QCOMPARE(exportWorkbook(path, WorkbookFormat::Xlsx, qint64(records.size()), feedOf(records)),
             ExportOutcome::Written);
    // The new export has removed the dead one's file and put the finished workbook in place under
    // the plain name.
    QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("killed.xlsx")});
}

// Written out instead of using a QTEST macro, because the switch for the child has to be handled
// before Qt Test reads the arguments; it would reject one it does not know.
int main(int argc, char *argv[])
{
    // The child leaves here, before an application object or the test object exists, so it runs
    // the export and nothing else.
    if (argc == 3 && QByteArray(argv[1]) == "--export-and-wait")
        return exportAndWait(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestWorkbookExport test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_workbook_export.moc"
