// The record limits of the two workbook formats, through the writer with a
// cheap generated feed: one text cell per record.
#include "app/export/ExportError.h"
#include "app/export/WorkbookExport.h"
#include "tests/export/WorkbookCheck.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vialdex;
using namespace vialdex::test;

// QFETCH and addColumn carry the format through QVariant, which needs the enum declared as a
// metatype. The macro has to stand at global scope, ahead of its first use in
// tooManyRecords_data().
Q_DECLARE_METATYPE(vialdex::WorkbookFormat)

namespace {

// Counts from zero and sets only the name, so every other column of the record stays as
// ChemicalRecord leaves it.
ChemicalRecord numbered(qint64 i)
{
    ChemicalRecord r;
    r[Column::Name] = QStringLiteral("R%1").arg(i);
    return r;
}

} // namespace

class TestWorkbookLimit : public QObject {
    Q_OBJECT

private slots:
    void fullXlsSheetIsWritten();
    void tooManyRecords_data();
    void tooManyRecords();
};

void TestWorkbookLimit::fullXlsSheetIsWritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.xls"));

    // The largest export the format takes: 65,535 records plus the header row fill all 65,536
    // rows.
    QCOMPARE(exportWorkbook(path, WorkbookFormat::Xls, kMaxXlsRecords, generatedFeed(kMaxXlsRecords, numbered)),
             ExportOutcome::Written);

    const WorkbookContent content = readWorkbook(path);
    // A failed check returns from the test here, before sheets[0] is touched.
    QVERIFY2(content.error.isEmpty(), qPrintable(content.error));
    QCOMPARE(content.sheets.size(), 1);
    const Rows &rows = content.sheets[0].rows;
    QCOMPARE(rows.size(), 65536);
    // Row 0 is the header, so record i stands in row i + 1: R0 in row 1, R65534 in row 65535.
    QCOMPARE(rows[1].value(0), QStringLiteral("R0"));
    QCOMPARE(rows[65535].value(0), QStringLiteral("R65534"));
    QCOMPARE(rows[65535].value(1), QString(QLatin1String("")));
    // 2,048 row blocks: the sheet's INDEX record is as long as a record gets.
    QCOMPARE(checkBiffPositions(path), QStringLiteral("ok"));
}

void TestWorkbookLimit::tooManyRecords_data()
{
    QTest::addColumn<WorkbookFormat>("format");
    QTest::addColumn<qint64>("counted");
    QTest::addColumn<qint64>("delivered");
    QTest::addColumn<QString>("message");

    const QString xls = QStringLiteral(
        "The export failed: the database holds 65,536 records, but an Excel 97-2003 worksheet holds at most 65,535 "
        "records below its header row. Nothing was written. Export as an Excel Workbook (*.xlsx), which holds them "
        "all.");
    QTest::newRow("xls: one record too many") << WorkbookFormat::Xls << qint64(65536) << qint64(65536) << xls;
    // The announced count of 65,535 is within the limit, so only the record that arrives beyond it
    // can cause the refusal. The message must then give 65,536, the number delivered and not the
    // number announced.
    QTest::newRow("xls: the table grew while it was read") << WorkbookFormat::Xls << qint64(65535) << qint64(65536)
                                                            << xls;
    QTest::newRow("xlsx: one record too many")
        << WorkbookFormat::Xlsx << qint64(1048576) << qint64(1048576)
        << QStringLiteral("The export failed: the database holds 1,048,576 records, but an Excel worksheet holds at "
                          "most 1,048,575 records below its header row. Nothing was written.");
}

void TestWorkbookLimit::tooManyRecords()
{
    QFETCH(WorkbookFormat, format);
    QFETCH(qint64, counted);
    QFETCH(qint64, delivered);
    QFETCH(QString, message);
    QTemporaryDir dir;

    // Stays empty when nothing is thrown, so an export that wrongly succeeds fails the comparison
    // with the message.
    QString failure;
    try {
        exportWorkbook(dir.filePath(QStringLiteral("many")), format, counted, generatedFeed(delivered, numbered));
    } catch (const ExportError &error) {
        failure = error.message();
    }
    QCOMPARE(failure, message);
    // A refused export leaves neither the target nor a partial file in the folder.
    QCOMPARE(folderEntries(dir.path()), QStringList());
}

QTEST_GUILESS_MAIN(TestWorkbookLimit)
#include "test_workbook_limit.moc"
