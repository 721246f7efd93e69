// The printed record, printed to a PDF file and read back with poppler's
// tools: its labelled lines, its picture, its pages.
#include "app/export/ExportError.h"
#include "app/export/RecordPrint.h"
#include "tests/export/PdfCheck.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace vialdex;
using namespace vialdex::test;

namespace {

const QString kPicture = QStringLiteral(VIALDEX_STRUCTURES_DIR "/acetone.gif");

// The paper size is set here and not left to the system's default, because the page counts in the
// tests hold for A4 only. The printer is local and gone on return, before the tests read the file.
void printToPdf(const QString &pdf, const ChemicalRecord &shown, const QImage &picture)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printRecord(printer, shown, picture);
}

// EC Number and Link1 stay unset to show that an empty field still prints its label. The note
// mixes LF and CR LF, which must both break the line, and the outline is too long for one line.
// The picture's path is there to prove that it is not printed.
ChemicalRecord acetone()
{
    ChemicalRecord r;
    r[Column::Name] = QStringLiteral("ACETONE");
    r[Column::IUPAC] = QStringLiteral("propan-2-one");
    r[Column::CAS] = QStringLiteral("67-64-1");
    r[Column::MolFormula] = QStringLiteral("C3H6O");
    r[Column::MP] = QStringLiteral("-95 °C");
    r[Column::STP] = QStringLiteral("Assay by gas chromatography on a polar column, area per cent, after drying the "
                                    "sample over molecular sieve and filtering it through a membrane of 0.45 µm.");
    r[Column::Link2] = QStringLiteral("https://webbook.nist.gov/cgi/cbook.cgi?ID=67-64-1");
    r[Column::SpecialNote] = QStringLiteral("Highly flammable.\nStore cool.\r\nKeep closed.");
    r[Column::Image] = QStringLiteral("/not/printed.gif");
    return r;
}

} // namespace

// The tests share one folder that is removed with the object, so each writes a file name of its
// own.
class TestRecordPrint : public QObject {
    Q_OBJECT

private slots:
    void recordOnOnePage();
    void longRecordGoesOnToTheNextPage();
    void printerThatCannotStart();

private:
    QTemporaryDir m_dir;
};

void TestRecordPrint::recordOnOnePage()
{
    const QString pdf = m_dir.filePath(QStringLiteral("acetone.pdf"));
    const QImage picture(kPicture);
    // A picture that failed to load would give a page without one, and the check further down
    // would blame the printing.
    QVERIFY(!picture.isNull());
    printToPdf(pdf, acetone(), picture);

    const QStringList lines = pdfLines(pdf);
    // contains() on a list compares whole lines, so "EC Number :" is found only if nothing follows
    // the label.
    for (const QString &expected : {QStringLiteral("Chemical Name : ACETONE"),
                                    QStringLiteral("IUPAC Name : propan-2-one"),
                                    QStringLiteral("CAS Registry Number : 67-64-1"),
                                    QStringLiteral("EC Number :"),
                                    QStringLiteral("Molecular Formula : C3H6O"),
                                    QStringLiteral("Melting Point : -95 °C"),
                                    QStringLiteral("Link1 Page :"),
                                    QStringLiteral("Link2 Page : https://webbook.nist.gov/cgi/cbook.cgi?ID=67-64-1"),
                                    QStringLiteral("Special Note : Highly flammable."),
                                    QStringLiteral("Store cool."),
                                    QStringLiteral("Keep closed.")})
        QVERIFY2(lines.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + lines.join('\n')));
    // The long outline wraps in its own column: every word is printed.
    const QString text = lines.join(QLatin1Char(' '));
    // Where the outline wraps depends on the font and the column, so the lines are joined by
    // blanks first. A phrase broken between two lines is still found that way, and its beginning
    // and end are checked.
    QVERIFY(text.contains(QStringLiteral("STP Outline : Assay by gas chromatography")));
    QVERIFY(text.contains(QStringLiteral("membrane of 0.45 µm.")));
    // The labels keep the block's order.
    QVERIFY(lines.indexOf(QStringLiteral("Chemical Name : ACETONE")) < lines.indexOf(QStringLiteral("EC Number :")));
    QVERIFY(!text.contains(QStringLiteral("printed.gif")));

    QCOMPARE(pdfPages(pdf), 1);
    // The list names the pages that hold a picture; a single 1 means it was drawn on the first
    // page and nowhere else.
    QCOMPARE(pdfPicturePages(pdf), QList<int>{1});
}

void TestRecordPrint::longRecordGoesOnToTheNextPage()
{
    const QString pdf = m_dir.filePath(QStringLiteral("long.pdf"));
    ChemicalRecord shown = acetone();
    QStringList noteLines;
    // 150 note lines are more than two A4 pages can take together with the other fields.
    for (int i = 1; i <= 150; ++i)
        noteLines << QStringLiteral("Note line %1").arg(i);
    shown[Column::SpecialNote] = noteLines.join(QLatin1Char('\n'));
    printToPdf(pdf, shown, QImage(kPicture));

    const QStringList lines = pdfLines(pdf);
    QVERIFY(lines.contains(QStringLiteral("Special Note : Note line 1")));
    QVERIFY(lines.contains(QStringLiteral("Note line 150")));
    // The counts follow from font, spacing and margins, so a change to the layout can move them.
    // The picture comes on the last page, after the text.
    QCOMPARE(pdfPages(pdf), 3);
    QCOMPARE(pdfPicturePages(pdf), QList<int>{3});
}

void TestRecordPrint::printerThatCannotStart()
{
    QString failure;
    try {
        // The folder of the output file does not exist, so the printer cannot open it. The empty
        // picture does not matter, as printing never begins.
        printToPdf(m_dir.filePath(QStringLiteral("missing/out.pdf")), acetone(), QImage());
    } catch (const ExportError &error) {
        failure = error.message();
    }
    QCOMPARE(failure, QStringLiteral("The record could not be printed: the printer could not be started."));
}

// Laying out text needs Qt's fonts, which exist only under a GUI application, so the main without
// a GUI will not do here.
QTEST_MAIN(TestRecordPrint)
#include "test_record_print.moc"
