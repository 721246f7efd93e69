// The single-record export: the block byte for byte, appending, and the
// files it cannot write.
#include "app/export/ExportError.h"
#include "app/export/RecordBlock.h"
#include "tests/export/WorkbookCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace vialdex;
using namespace vialdex::test;

namespace {

// A block as the file holds it, written out in full so that every label,
// blank and line end is checked.
QByteArray block(const QByteArray &name, const QByteArray &note, const QByteArray &link1 = {})
{
    // The adjacent literals join into one string at compile time, so the first + already has a
    // QByteArray on its right. The degree sign's literal is closed before the C because a hex
    // escape takes in every hex digit that follows, and C is one. The escapes are the UTF-8 bytes
    // of the signs that acetone() sets as text.
    return "                        \r\n"
           "Chemical Name :          " + name + "\r\n"
           "IUPAC Name :             propan-2-one\r\n"
           "CAS Registry Number :    67-64-1\r\n"
           "EC Number :              200-662-2\r\n"
           "Molecular Formula :      C3H6O\r\n"
           "Molecular Weight :       58.08\r\n"
           "Equivalent Weight :      58.08\r\n"
           "Solubility :             miscible\r\n"
           "Physical Appearance :    colourless liquid\r\n"
           "Specific Gravity :       0.791 g/cm\xC2\xB3\r\n"
           "pH Value :               7\r\n"
           "Melting Point :          -95 \xC2\xB0""C\r\n"
           "Boiling Point :          56 \xC2\xB0""C\r\n"
           "Purity (Commercial) :    \xE2\x89\xA5 99.5 %\r\n"
           "STP Outline :                    GC assay\r\n"
           "SMILES Code :            CC(=O)C\r\n"
           "Link1 Page :    " + link1 + "\r\n"
           "Link2 Page :      https://webbook.nist.gov/cgi/cbook.cgi?ID=67-64-1\r\n"
           "Special Note :           " + note + "\r\n";
}

// The record that block() spells out. Its fixed values stand in both places, so a change to one
// needs the same change in the other. Only the note, and the first link if given, vary from test
// to test.
ChemicalRecord acetone(const QString &note, const QString &link1 = {})
{
    ChemicalRecord r;
    r[Column::Name] = QStringLiteral("ACETONE");
    r[Column::IUPAC] = QStringLiteral("propan-2-one");
    r[Column::CAS] = QStringLiteral("67-64-1");
    r[Column::EC] = QStringLiteral("200-662-2");
    r[Column::MolFormula] = QStringLiteral("C3H6O");
    r[Column::MolWeight] = QStringLiteral("58.08");
    r[Column::EqWeight] = QStringLiteral("58.08");
    r[Column::Solubility] = QStringLiteral("miscible");
    r[Column::Appearance] = QStringLiteral("colourless liquid");
    r[Column::Spgr] = QStringLiteral("0.791 g/cm³");
    r[Column::pH] = QStringLiteral("7");
    r[Column::MP] = QStringLiteral("-95 °C");
    r[Column::BP] = QStringLiteral("56 °C");
    r[Column::Purity] = QStringLiteral("≥ 99.5 %");
    r[Column::STP] = QStringLiteral("GC assay");
    r[Column::SMILES] = QStringLiteral("CC(=O)C");
    r[Column::SpecialNote] = note;
    // block() has no line for the picture, so a path that found its way into the export would
    // break the byte comparison.
    r[Column::Image] = QStringLiteral("/opt/vialdex/Structures/acetone.gif");
    // Left out, the link is empty here and in block() alike, and the line ends right after the
    // blanks of its label.
    r[Column::Link1] = link1;
    r[Column::Link2] = QStringLiteral("https://webbook.nist.gov/cgi/cbook.cgi?ID=67-64-1");
    return r;
}

} // namespace

// Qt Test runs a slot ending in _data before the slot of the same name, then calls that one once
// for each row. The types of the columns must match those in QFETCH exactly.
class TestRecordBlock : public QObject {
    Q_OBJECT

private slots:
    void blockBytes_data();
    void blockBytes();
    void exportsAccumulate();
    void fileThatCannotBeWritten_data();
    void fileThatCannotBeWritten();
};

void TestRecordBlock::blockBytes_data()
{
    QTest::addColumn<ChemicalRecord>("shown");
    QTest::addColumn<QByteArray>("expected");
    // The number of line ends in the block: one line of blanks and 19 labelled lines make 20, and
    // each further line of the note adds one.
    QTest::addColumn<int>("physicalLines");

    // An empty field keeps its label and the blanks behind it, so the block has 20 lines whatever
    // the record holds.
    QTest::newRow("all fields empty")
        << ChemicalRecord{}
        << QByteArray("                        \r\n"
                      "Chemical Name :          \r\n"
                      "IUPAC Name :             \r\n"
                      "CAS Registry Number :    \r\n"
                      "EC Number :              \r\n"
                      "Molecular Formula :      \r\n"
                      "Molecular Weight :       \r\n"
                      "Equivalent Weight :      \r\n"
                      "Solubility :             \r\n"
                      "Physical Appearance :    \r\n"
                      "Specific Gravity :       \r\n"
                      "pH Value :               \r\n"
                      "Melting Point :          \r\n"
                      "Boiling Point :          \r\n"
                      "Purity (Commercial) :    \r\n"
                      "STP Outline :                    \r\n"
                      "SMILES Code :            \r\n"
                      "Link1 Page :    \r\n"
                      "Link2 Page :      \r\n"
                      "Special Note :           \r\n")
        << 20;
    QTest::newRow("every field, no picture path")
        << acetone(QStringLiteral("Keep away from flames."),
                   QStringLiteral("https://pubchem.ncbi.nlm.nih.gov/compound/180"))
        << block("ACETONE", "Keep away from flames.", "https://pubchem.ncbi.nlm.nih.gov/compound/180") << 20;
    // Each bare LF in the note has to come out as CR LF. The two inner breaks make 20 + 2 = 22
    // line ends.
    QTest::newRow("note of three lines as the box shows them (LF)")
        << acetone(QStringLiteral("Highly flammable.\nStore cool.\nKeep closed."))
        << block("ACETONE", "Highly flammable.\r\nStore cool.\r\nKeep closed.") << 22;
    // A break that is CR LF already must stay as it is. Putting a CR before every LF without a
    // look at what precedes it would give CR CR LF here.
    QTest::newRow("note of three lines with CR LF")
        << acetone(QStringLiteral("Highly flammable.\r\nStore cool.\r\nKeep closed."))
        << block("ACETONE", "Highly flammable.\r\nStore cool.\r\nKeep closed.") << 22;
    // Blanks at both ends, quotes and a tab stand in the file as typed: nothing is trimmed, quoted
    // or escaped.
    QTest::newRow("values written unchanged")
        << acetone(QStringLiteral("  \"quoted\", 'single'; tab\there  "))
        << block("ACETONE", "  \"quoted\", 'single'; tab\there  ") << 20;
}

void TestRecordBlock::blockBytes()
{
    QFETCH(ChemicalRecord, shown);
    QFETCH(QByteArray, expected);
    QFETCH(int, physicalLines);

    const QByteArray actual = recordBlock(shown);
    QCOMPARE(actual, expected);
    // QCOMPARE leaves the test at the first mismatch, so these counts run only on bytes that equal
    // the expected ones, and check the row's own text. Equal counts of CR LF and of LF mean that
    // no LF stands without its CR. The casts give both sides the same type, which QCOMPARE needs.
    QCOMPARE(int(actual.count("\r\n")), physicalLines);
    QCOMPARE(int(actual.count('\n')), physicalLines);
}

void TestRecordBlock::exportsAccumulate()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("records.doc"));
    QFile existing(path);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("kept\r\n");
    // Closing writes out what is buffered, so the text is on disk before appendRecordBlock() opens
    // the file by its path.
    existing.close();

    appendRecordBlock(path, acetone(QStringLiteral("first")));
    appendRecordBlock(path, acetone(QStringLiteral("second")));

    // The old text stays in front and the blocks follow in the order of the calls. Nothing is put
    // between them but the line of blanks that begins each block.
    QCOMPARE(fileBytes(path), QByteArray("kept\r\n") + block("ACETONE", "first") + block("ACETONE", "second"));
}

void TestRecordBlock::fileThatCannotBeWritten_data()
{
    // The word picks the branch that prepares the path in the test below. A word that matches none
    // of them ends in the last branch, the missing folder, so a misspelt one would run as that
    // case.
    QTest::addColumn<QString>("where"); // read-only, folder, missing folder, binary
    // %1 stands for the path given to the export, except for the missing folder, where it is the
    // folder's path.
    QTest::addColumn<QString>("message");
    QTest::newRow("read-only file") << "read-only"
                                    << "The export failed: the file \"%1\" is read-only. It was left as it was.";
    QTest::newRow("a folder") << "folder" << "The export failed: \"%1\" is a folder, not a file.";
    QTest::newRow("in a missing folder") << "missing" << "The export failed: the folder \"%1\" does not exist.";
    QTest::newRow("a workbook") << "binary"
                                << "The export failed: the file \"%1\" is not a text file, and adding the record's "
                                   "text would damage it. It was left as it was.";
    // Opening a pipe to write to it waits for a reader, for ever.
    const char *special = "The record was not exported.\n\n\"%1\" is a named pipe, a device or another special file, "
                          "not a file on disk. A record is added only to a text file.";
    QTest::newRow("a named pipe") << "pipe" << special;
    QTest::newRow("a link to a named pipe") << "link to pipe" << special;
}

void TestRecordBlock::fileThatCannotBeWritten()
{
    QFETCH(QString, where);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("out.txt"));
    if (where == QLatin1String("read-only")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept\r\n");
        file.close();
        // The permissions change only after the content is written, since the file could not be
        // opened for writing afterwards.
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    } else if (where == QLatin1String("binary")) {
        // A real workbook serves as the file that is not text.
        QVERIFY(QFile::copy(QStringLiteral(VIALDEX_EXPORT_TESTS_DIR "/fixtures/foreign_two_sheets.xls"), path));
    } else if (where == QLatin1String("folder")) {
        // The folder takes the very name that the export is given as its file.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out.txt")));
    } else if (where.endsWith(QLatin1String("pipe"))) {
        // Both pipe cases share this branch. For the link, the path stays out.txt and points to
        // the pipe, so the check has to look at what the link leads to, while the message still
        // names the link.
        const QString pipe = dir.filePath(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
        if (where == QLatin1String("pipe"))
            path = pipe;
        else
            QVERIFY(QFile::link(pipe, path));
    } else {
        // The folder is not made, so the path fails on its parent and not on the file.
        path = dir.filePath(QStringLiteral("missing/out.txt"));
    }
    // A pipe is not read: reading would wait for a writer.
    const bool plainFile = !where.endsWith(QLatin1String("pipe"));
    const QByteArray before = plainFile ? fileBytes(path) : QByteArray();

    // Stays empty if nothing is thrown, and the comparison of the message then fails. Only
    // ExportError is caught, so an exception of another type is not taken for the expected
    // failure.
    QString failure;
    try {
        appendRecordBlock(path, acetone(QStringLiteral("note")));
    } catch (const ExportError &error) {
        failure = error.message();
    }
    // For the missing folder the message names the folder, as in ".../missing", not the file
    // ".../missing/out.txt".
    QCOMPARE(failure, message.arg(where == QLatin1String("missing") ? dir.filePath(QStringLiteral("missing")) : path));
    if (plainFile)
        QCOMPARE(fileBytes(path), before);
}

// The tests touch files only, so an application object without a GUI is enough. The class is
// declared in this source file, so the meta-object code that moc makes for it is included after
// it.
QTEST_GUILESS_MAIN(TestRecordBlock)
#include "test_record_block.moc"
