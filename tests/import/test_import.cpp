/*
 * Runs two Qt Test suites: one takes text, SD and workbook files through reading, column matching,
 * the row check and the program's own export, the other adds records to a database file and looks
 * at what is stored. Helpers in the unnamed namespace turn the check's results into short texts,
 * so that a test compares whole lists of strings. Files are written to temporary directories. In
 * the store suite, init() makes a new database of two records before each test, and the tests
 * close their RecordSet before they look at the file itself.
 */
#include "app/chemistry/SmilesChemistry.h"
#include "app/export/RecordFiles.h"
#include "app/export/WorkbookExport.h"
#include "app/import/ColumnMatch.h"
#include "app/import/DelimitedText.h"
#include "app/import/ImportFile.h"
#include "app/import/RowCheck.h"
#include "app/import/Workbooks.h"
#include "app/records/store/RecordSet.h"
#include "data/DatabaseBuilder.h"
#include "tests/support/Files.h"
#include "tests/support/Records.h"

#include <QTemporaryDir>

#include <QtTest>
#include <zip.h>

using namespace vialdex;

// Test data columns carry their values by meta-type, so both types are declared here, at global
// scope and ahead of the first addColumn that uses them.
Q_DECLARE_METATYPE(std::vector<QStringList>)
Q_DECLARE_METATYPE(vialdex::ChemicalRecord)

namespace {

// Value-initialised: kColumnCount null strings, so a header has to be matched without the help of
// a caption.
std::array<QString, kColumnCount> noCaptions() { return {}; }

// The labels set here appear in the problem texts, such as "Chemical Name has 11 characters". With
// a limit of 10, "Caffeine" (8 characters) passes and "Caffeinated" (11) is reported.
FieldRules rulesWithNameLimit(int limit)
{
    FieldRules rules;
    rules[columnIndex(Column::Name)] = {QStringLiteral("Chemical Name"), limit};
    rules[columnIndex(Column::CAS)] = {QStringLiteral("CAS Registry Number"), 50};
    // EC has a label for its messages but no maximum length.
    rules[columnIndex(Column::EC)] = {QStringLiteral("EC Number"), std::nullopt};
    return rules;
}

// The records checked in batches of batchSize rows, against the database's
// records named in order (record 1 first).
std::vector<RowProblem> checked(const std::vector<ChemicalRecord> &records, const FieldRules &rules,
                                const std::vector<ChemicalRecord> &database = {}, std::size_t batchSize = 256)
{
    DatabaseKeys keys;
    // The index, counted from 0, is the holder that the check later hands back to the lambda
    // below, so it must stay the record's place in database.
    for (std::size_t i = 0; i < database.size(); ++i)
        keys.add(database[i][Column::Name], database[i][Column::CAS], database[i][Column::SMILES],
                 static_cast<std::uint32_t>(i));
    // Comes after the last add() and before the check looks anything up.
    keys.prepare();
    // Turns a holder into the words used in a message, counting from 1: holder 1 gives "record 2
    // in the database" and that record's name. The database is captured by reference; it outlives
    // the check, which is local to this function.
    RowCheck check(rules, keys, [&database](std::uint32_t holder) {
        return QStringLiteral("record %1 in the database, \"%2\"").arg(holder + 1).arg(database[holder][Column::Name]);
    });
    // One RowCheck sees all batches in turn, so that row numbers and the keys of earlier rows
    // carry over from one batch to the next. The last batch may be short: 5 records in batches of
    // 2 are checked as rows 0-1, 2-3 and 4. batchSize must be at least 1, or start would not
    // advance.
    for (std::size_t start = 0; start < records.size(); start += batchSize)
        check.check({records.begin() + std::ptrdiff_t(start),
                     records.begin() + std::ptrdiff_t(std::min(records.size(), start + batchSize))});
    return check.problems();
}

// Gives one line per problem, "row field: text", as in "0 Name: The name is empty." The row in
// front counts from 0, while rows named inside a text count from 1: "3 CAS: The same CAS number as
// row 2 of the file." points at the row with index 1.
QStringList problemTexts(const std::vector<RowProblem> &problems)
{
    QStringList texts;
    // The field and the text go in with one arg() call, so a percent sign followed by a digit in
    // the text is not taken for a place marker.
    for (const RowProblem &p : problems)
        texts << QStringLiteral("%1 %2: %3").arg(p.row).arg(QString::fromLatin1(columnName(p.column)), p.text);
    return texts;
}

// A small Excel workbook as other programs write it: shared strings with
// rich text runs and a phonetic guide, inline strings, numbers stored as
// doubles, a row left out.
void writeForeignXlsx(const QString &path)
{
    // The sheet is found only by following rId7 from the workbook through the relationships to
    // worksheets/lab.xml, since its file does not have the usual name. Shared string 1 is made of
    // the runs "Acet" and "one"; the "x" in its phonetic guide must not join them. Row 3 and cell
    // B4 do not exist, and C4 holds a formula with its stored result, 46, in a column that has no
    // header.
    const std::pair<const char *, QByteArray> parts[] = {
        {"xl/workbook.xml", "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                            "<sheets><sheet name=\"Lab\" sheetId=\"1\" r:id=\"rId7\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId7\" Target=\"worksheets/lab.xml\"/></Relationships>"},
        {"xl/sharedStrings.xml", "<sst><si><t>Name</t></si><si><r><t>Acet</t></r><r><rPr><b/></rPr><t>one</t></r>"
                                 "<rPh><t>x</t></rPh></si></sst>"},
        {"xl/worksheets/lab.xml",
         "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
         "<c r=\"B1\" t=\"inlineStr\"><is><t>MW</t></is></c></row>"
         "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\"><v>58.079999999999998</v></c></row>"
         "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t>\xC3\x84thanol</t></is></c>"
         "<c r=\"C4\"><f>1+45</f><v>46</v></c></row></sheetData></worksheet>"},
    };
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // A failed QVERIFY returns from this helper only. The failure is recorded, but the calling
    // test goes on to its next line.
    QVERIFY(archive);
    for (const auto &[name, content] : parts) {
        // The last argument, 0, leaves the bytes in the caller's hands and libzip makes no copy.
        // They are read when the archive is closed, so parts must live until then.
        zip_source_t *source = zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        QVERIFY(zip_file_add(archive, name, source, ZIP_FL_OVERWRITE) >= 0);
    }
    // The archive is written to disk here, not by the calls above, so a reader can open the file
    // only after this has succeeded.
    QCOMPARE(zip_close(archive), 0);
}

} // namespace

// Each private slot is a test. One whose name ends in _data runs first and fills the table for the
// slot named without that ending, which then runs once per row and fetches the columns by name and
// type, so the two must agree on both.
class ImportTest : public QObject {
    Q_OBJECT

private slots:
    // The first line gives the headers and every row comes out as wide as they are. The expected
    // rows leave the header line out.
    void delimitedText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<std::vector<QStringList>>("rows");
        const QStringList nameCas{"Name", "CAS"};
        QTest::newRow("plain") << QByteArray("Name,CAS\nCaffeine,58-08-2\n") << QChar(u',') << nameCas
                               << std::vector<QStringList>{{"Caffeine", "58-08-2"}};
        // Neither the byte order mark nor the carriage return may stick to a cell: "Name" with the
        // mark in front would no longer match its field.
        QTest::newRow("BOM and CR LF") << QByteArray("\xEF\xBB\xBFName,CAS\r\nCaffeine,58-08-2\r\n") << QChar(u',')
                                       << nameCas << std::vector<QStringList>{{"Caffeine", "58-08-2"}};
        QTest::newRow("no line end at the end") << QByteArray("Name,CAS\nCaffeine,58-08-2") << QChar(u',') << nameCas
                                                << std::vector<QStringList>{{"Caffeine", "58-08-2"}};
        // Inside quotes the separator and the line break are data, a doubled quote stands for one,
        // and the CR LF is kept as it is, not turned into a lone LF.
        QTest::newRow("quoted separators, quotes and line breaks")
            << QByteArray("Name,Note\n\"Acid, acetic\",\"says \"\"glacial\"\"\r\nline two\"\n") << QChar(u',')
            << QStringList{"Name", "Note"}
            << std::vector<QStringList>{{"Acid, acetic", "says \"glacial\"\r\nline two"}};
        // A line of separators only is a row of empty cells, unlike the blank lines of the next
        // case, which give no row. "Water" alone is filled up to three cells.
        QTest::newRow("empty cells and short rows")
            << QByteArray("Name,CAS,EC\n,,\nWater\n") << QChar(u',') << QStringList{"Name", "CAS", "EC"}
            << std::vector<QStringList>{{"", "", ""}, {"Water", "", ""}};
        QTest::newRow("blank lines skipped") << QByteArray("Name,CAS\n\nWater,7732-18-5\n\n") << QChar(u',') << nameCas
                                             << std::vector<QStringList>{{"Water", "7732-18-5"}};
        QTest::newRow("non-ASCII names") << QByteArray("Name\nÄthanol\nβ-Carotin\n水\n") << QChar(u',')
                                         << QStringList{"Name"}
                                         << std::vector<QStringList>{{"Äthanol"}, {"β-Carotin"}, {"水"}};
        // Cells stay text. Read as a number and written again, 58.080 would lose its last zero.
        QTest::newRow("numbers kept as written")
            << QByteArray("Name,MW\nAcetone,58.080\n") << QChar(u',') << QStringList{"Name", "MW"}
            << std::vector<QStringList>{{"Acetone", "58.080"}};
        // With tabs as the separator, a comma needs no quotes.
        QTest::newRow("tabs") << QByteArray("Name\tCAS\nAcid, acetic\t64-19-7\n") << QChar(u'\t') << nameCas
                              << std::vector<QStringList>{{"Acid, acetic", "64-19-7"}};
        // A file without data rows is read as an empty table, not refused.
        QTest::newRow("header only") << QByteArray("Name,CAS\r\n") << QChar(u',') << nameCas
                                     << std::vector<QStringList>{};
    }

    // Takes each input along two ways: the whole file through readDelimitedText, compared with the
    // expected table, and the decoded text through DelimitedParser, once cut into single
    // characters and once in one piece.
    void delimitedText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QChar, separator);
        const ImportTable table = readDelimitedText(bytes, separator);
        QFETCH(QStringList, headers);
        QCOMPARE(table.headers, headers);
        QFETCH(std::vector<QStringList>, rows);
        QCOMPARE(table.rows, rows);

        // Split anywhere, as a large file is read in pieces: the same rows.
        const QString text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
        DelimitedParser parser(separator);
        RowBatch pieces;
        // One UTF-16 unit at a time puts a cut at every possible place, among them between the two
        // quotes of a doubled quote and between CR and LF, so the parser has to keep its state
        // from one feed to the next.
        for (qsizetype i = 0; i < text.size(); ++i)
            parser.feed(QStringView(text).sliced(i, 1), pieces);
        // Only finish() can tell the parser that no more text follows. A last row without a line
        // end, as in "Name,CAS\nCaffeine,58-08-2", cannot be known to be complete before that.
        parser.finish(pieces);
        RowBatch whole;
        DelimitedParser once(separator);
        once.feed(text, whole);
        once.finish(whole);
        QCOMPARE(pieces, whole);
    }

    void delimitedTextRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("open quote") << QByteArray("Name\n\"Water\n")
                                    << "A quoted field is not closed before the end of the file.";
        // 0xC4 opens a two-byte UTF-8 sequence, but the "t" after it is no continuation byte. In
        // Latin-1 the same bytes would read "Äthanol", so a file in that encoding is refused
        // rather than read with wrong letters.
        QTest::newRow("not UTF-8") << QByteArray("Name\n\xC4thanol\n") << "The file is not UTF-8 text.";
    }

    // Passes only if the read throws ImportError with exactly the expected message; coming back
    // from the read at all is the failure.
    void delimitedTextRefused()
    {
        QFETCH(QByteArray, bytes);
        try {
            readDelimitedText(bytes, u',');
            QFAIL("read");
        } catch (const ImportError &error) {
            QFETCH(QString, message);
            QCOMPARE(error.message(), message);
        }
    }

    // For .tsv and .csv the extension decides, in either letter case, even when the content speaks
    // for the other separator, as it does in the first two rows. For .txt the first line decides:
    // tabs alone mean a tab, while a comma beside a tab means a comma.
    void separatorByNameAndContent_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QChar>("separator");
        QTest::newRow("tsv") << "a.tsv" << QByteArray("Name,CAS\n") << QChar(u'\t');
        QTest::newRow("csv") << "a.CSV" << QByteArray("Name\tCAS\n") << QChar(u',');
        QTest::newRow("txt with tabs") << "a.txt" << QByteArray("Name\tCAS\n") << QChar(u'\t');
        QTest::newRow("txt with both") << "a.txt" << QByteArray("Name\tCAS,EC\n") << QChar(u',');
    }

    void separatorByNameAndContent()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QChar, separator);
        QCOMPARE(separatorOf(fileName, bytes), separator);
    }

    void headersMatchFields_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<int>("field"); // -1 for none
        QTest::newRow("field name") << "MolWeight" << int(Column::MolWeight);
        // Matches the caption that the test sets for MolWeight, which differs from the field's own
        // name.
        QTest::newRow("caption") << "Mol. Weight" << int(Column::MolWeight);
        QTest::newRow("MW") << "MW" << int(Column::MolWeight);
        QTest::newRow("Mol. Wt.") << "Mol. Wt." << int(Column::MolWeight);
        QTest::newRow("CAS") << "CAS" << int(Column::CAS);
        QTest::newRow("CAS No.") << "CAS No." << int(Column::CAS);
        QTest::newRow("cas_number") << "cas_number" << int(Column::CAS);
        QTest::newRow("Formula") << "Formula" << int(Column::MolFormula);
        QTest::newRow("SMILES lower case") << "smiles" << int(Column::SMILES);
        QTest::newRow("unknown") << "Shelf" << -1;
        // Most captions in the test are null strings, and Qt compares a null string equal to an
        // empty one. A header without text must still match no field, or a column without a header
        // would be imported into one of them.
        QTest::newRow("empty") << "" << -1;
    }

    void headersMatchFields()
    {
        QFETCH(QString, header);
        QFETCH(int, field);
        std::array<QString, kColumnCount> captions;
        captions[columnIndex(Column::MolWeight)] = QStringLiteral("Mol. Weight");
        const std::optional<Column> found = fieldNamedBy(header, captions);
        // No match is shown as -1, so that both outcomes fit the int column of the table.
        QCOMPARE(found ? int(*found) : -1, field);
    }

    // Two headers can mean the same field. The first one takes it, and the later one is left
    // without a field, so that its cell "x" does not overwrite 58-08-2.
    void aFieldIsMatchedOnce()
    {
        const ColumnMapping mapping = matchColumns({"CAS", "Name", "CAS No."}, noCaptions());
        QCOMPARE(mapping, (ColumnMapping{Column::CAS, Column::Name, std::nullopt}));
        const ChemicalRecord record = recordOfRow({"58-08-2", "Caffeine", "x"}, mapping);
        QCOMPARE(record[Column::CAS], "58-08-2");
        QCOMPARE(record[Column::Name], "Caffeine");
        // A field that no column feeds stays null.
        QVERIFY(record[Column::EC].isNull());
    }

    // The last digit of a CAS number is the sum of the others, weighted 1, 2, 3 and so on from the
    // right, modulo 10: for 58-08-2, 8*1 + 0*2 + 8*3 + 5*4 = 52 gives 2. An EC number weights from
    // the left and takes modulo 11: for 200-362-1, 2*1 + 3*4 + 6*5 + 2*6 = 56 gives 1.
    void checkDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cas");
        QTest::addColumn<bool>("valid");
        QTest::newRow("caffeine") << "58-08-2" << true << true;
        QTest::newRow("caffeine wrong digit") << "58-08-3" << true << false;
        QTest::newRow("water") << "7732-18-5" << true << true;
        // Seven leading digits are allowed in a CAS number. The check digit is what fails here:
        // the weighted sum is 165, which asks for 5, not 4.
        QTest::newRow("seven leading digits") << "1234567-89-4" << true << false;
        QTest::newRow("no dashes") << "58082" << true << false;
        QTest::newRow("EC caffeine") << "200-362-1" << false << true;
        QTest::newRow("EC wrong digit") << "200-362-2" << false << false;
        // The digits are those of the valid number above; only the second dash is missing.
        QTest::newRow("EC form") << "200-3621" << false << false;
    }

    void checkDigits()
    {
        QFETCH(QString, text);
        QFETCH(bool, cas);
        QFETCH(bool, valid);
        QCOMPARE(cas ? isValidCasNumber(text) : isValidEcNumber(text), valid);
    }

    // The expected texts begin with row 0 because each case checks a single record. The name limit
    // is 10, so the names used for other problems are kept within it.
    void eachProblemOfTheCheck_data()
    {
        QTest::addColumn<ChemicalRecord>("record");
        QTest::addColumn<QStringList>("problems");
        using test::record;
        QTest::newRow("no problem") << record("Caffeine", {{Column::CAS, "58-08-2"},
                                                           {Column::SMILES, "CCO"},
                                                           {Column::MolFormula, "C2H6O"},
                                                           {Column::MolWeight, "46.07"}})
                                    << QStringList{};
        QTest::newRow("too long") << record(
            "Caffeinated") << QStringList{"0 Name: Chemical Name has 11 characters; the field takes at most 10."};
        // A name of blanks only counts as empty.
        QTest::newRow("empty name") << record(" ") << QStringList{"0 Name: The name is empty."};
        QTest::newRow("CAS check digit")
            << record("Caffeine", {{Column::CAS, "58-08-3"}})
            << QStringList{
                   "0 CAS: CAS Registry Number 58-08-3 is not a valid number: its form or check digit is wrong."};
        QTest::newRow("EC check digit")
            << record("Caffeine", {{Column::EC, "200-362-2"}})
            << QStringList{"0 EC: EC Number 200-362-2 is not a valid number: its form or check digit is wrong."};
        // Ring 1 is opened and never closed. The reason is taken from the SMILES reader itself, so
        // a change in its wording does not break this test.
        QTest::newRow("unreadable SMILES") << record("Caffeine", {{Column::SMILES, "C1CC"}})
                                           << QStringList{"0 SMILES: The SMILES code cannot be read: "
                                                          + chemistry::SmilesChemistry().read("C1CC").problem};
        // Formula and weight agree with each other (C2H4O2, 60.05) but not with the SMILES. Each
        // field gets its own problem, and both texts give the two values derived from the
        // structure.
        QTest::newRow("formula and weight disagree")
            << record("Ethanol",
                      {{Column::SMILES, "CCO"}, {Column::MolFormula, "C2H4O2"}, {Column::MolWeight, "60.05"}})
            << QStringList{"0 MolFormula: The formula C2H4O2 disagrees with the SMILES. The SMILES gives C2H6O, 46.07.",
                           "0 MolWeight: The weight 60.05 disagrees with the SMILES. The SMILES gives C2H6O, 46.07."};
    }

    void eachProblemOfTheCheck()
    {
        QFETCH(ChemicalRecord, record);
        QFETCH(QStringList, problems);
        QCOMPARE(problemTexts(checked({record}, rulesWithNameLimit(10))), problems);
    }

    // The same name, CAS number or structure as a record of the database
    // or an earlier row, wherever the batches end; letter case and
    // trailing blanks do not count.
    void duplicatesInDatabaseAndFile_data()
    {
        QTest::addColumn<int>("batchSize");
        QTest::newRow("one batch") << 256;
        QTest::newRow("a row per batch") << 1;
    }

    // Each duplicate names the first holder of the key. Both batch sizes must give the same list,
    // which holds only if keys of earlier batches are remembered.
    void duplicatesInDatabaseAndFile()
    {
        QFETCH(int, batchSize);
        using test::record;
        // Records 2 and 3 share a CAS number, so a database that already holds duplicates must be
        // accepted as it is.
        const std::vector<ChemicalRecord> database{record("Acetone"),
                                                   record("Caffeine", {{Column::CAS, "58-08-2"}}),
                                                   record("Coffein", {{Column::CAS, "58-08-2"}})};
        const std::vector<ChemicalRecord> records{
            record("CAFFEINE "),
            record("Water", {{Column::CAS, "7732-18-5"}, {Column::SMILES, "O"}}),
            record("Coffein", {{Column::CAS, "58-08-2"}}),
            record("Dihydrogen oxide", {{Column::CAS, "7732-18-5"}, {Column::SMILES, " O"}}),
            record("Oxidane", {{Column::SMILES, "O"}}),
        };
        // Row 2 matches two records: its name is that of record 3, and its CAS number is reported
        // for record 2, the first of its two holders. Row 4 has the structure of rows 1 and 3 and
        // names the earlier, "row 2" when counted from 1. The default FieldRules set no labels or
        // limits.
        QCOMPARE(problemTexts(checked(records, FieldRules{}, database, std::size_t(batchSize))),
                 (QStringList{"0 Name: The same name as record 2 in the database, \"Caffeine\".",
                              "2 Name: The same name as record 3 in the database, \"Coffein\".",
                              "2 CAS: The same CAS number as record 2 in the database, \"Caffeine\".",
                              "3 CAS: The same CAS number as row 2 of the file.",
                              "3 SMILES: The same structure as row 2 of the file.",
                              "4 SMILES: The same structure as row 2 of the file."}));
    }

    // A file of several megabytes, read in pieces: quoted fields with
    // commas and characters of two and three bytes fall across the pieces'
    // ends, the first rows are shown, and every row is read, twice.
    void aFileOfManyPiecesIsReadWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.csv"));
        QByteArray csv = "Name,Note\r\n";
        const QByteArray note = "\"Keep at 20 °C, ≥ 99 %, away from \"\"light\"\".\"";
        // Makes about 2.6 million bytes. Rows are 61 to 65 bytes long, depending on the digits of
        // i, so the ends of the pieces fall at different places within a row.
        const int rows = 40000;
        for (int i = 0; i < rows; ++i)
            csv += "Chemical " + QByteArray::number(i) + "," + note + "\r\n";
        test::writeFileBytes(path, csv);
        const std::unique_ptr<ImportSource> source = openImportSource(path);
        QCOMPARE(source->headers(), (QStringList{"Name", "Note"}));
        // The preview stops at kFirstRows although the file goes on.
        QCOMPARE(source->firstRows().rows.size(), std::size_t(ImportSource::kFirstRows));
        const QString kept = QStringLiteral("Keep at 20 °C, ≥ 99 %, away from \"light\".");
        QCOMPARE(source->firstRows().rows[4], (QStringList{"Chemical 4", kept}));
        // The second pass has to start again at the first row: read is reset to 0, and the names
        // are compared from "Chemical 0".
        for (int pass = 0; pass < 2; ++pass) {
            int read = 0;
            // After the first row that differs, the && skips the comparison and the read++ inside
            // it, so the count stops there as well.
            bool allAlike = true;
            QVERIFY(source->readRows([&](RowBatch &batch) {
                for (const QStringList &row : batch)
                    allAlike = allAlike && row == QStringList{QStringLiteral("Chemical %1").arg(read++), kept};
                return true;
            }));
            QCOMPARE(read, rows);
            QVERIFY(allAlike);
        }
    }

    // A file read once more after it changed is refused: what was checked
    // is not what would be stored.
    void aFileThatChangedIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lab.csv"));
        test::writeFileBytes(path, "Name\nWater\n");
        const std::unique_ptr<ImportSource> source = openImportSource(path);
        // The visitor returns true to ask for more rows, and readRows returns true when it got to
        // the end.
        const auto readAll = [&] { return source->readRows([](RowBatch &) { return true; }); };
        QVERIFY(readAll());
        // Reading again is allowed as long as the file is unchanged, so the refusal below comes
        // from the change and not from a further read.
        QVERIFY(readAll());
        // "Waxer" is as long as "Water", so the file's size alone does not show the change.
        test::writeFileBytes(path, "Name\nWaxer\n");
        try {
            readAll();
            QFAIL("read");
        } catch (const ImportError &error) {
            QCOMPARE(error.message(),
                     QStringLiteral("The file \"%1\" changed while it was imported. Nothing was imported.").arg(path));
        }
    }

    // The title, the structure as SMILES and every data item (one of two
    // lines); a molecule that cannot be read keeps its row, empty. A second
    // read, which takes the codes from the first, gives the same rows.
    void sdFile()
    {
        // The line "M  END of the note" stands inside a data item and must not be taken for the
        // end of the molecule. The "(1)" after an item's name is not part of the header.
        const QByteArray ethanol = "Ethanol\n     RDKit          2D\n\n"
                                   "  3  2  0  0  0  0  0  0  0  0999 V2000\n"
                                   "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                                   "    1.2990    0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                                   "    2.5981   -0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
                                   "  1  2  1  0\n  2  3  1  0\nM  END\n"
                                   ">  <CAS>  (1) \n64-17-5\n\n>  <MW>  (1) \n46.07\n\n"
                                   ">  <Note>\nfirst line\nM  END of the note\n\n$$$$\n";
        // "Xx" is no element, so the molecule cannot be read. Its title and its CAS item are then
        // dropped too.
        const QByteArray broken = "Broken\n     RDKit          2D\n\n"
                                  "  1  0  0  0  0  0  0  0  0  0999 V2000\n"
                                  "    0.0000    0.0000    0.0000 Xx  0  0  0  0  0  0  0  0  0  0  0  0\n"
                                  "M  END\n>  <CAS>\n1-11-1\n\n$$$$\n";
        const QByteArray water = "\xC3\x84qua\n     RDKit          2D\n\n"
                                 "  1  0  0  0  0  0  0  0  0  0999 V2000\n"
                                 "    0.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
                                 "M  END\n>  <Formula>\nH2O\n\n$$$$\n";
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("three.sdf"));
        test::writeFileBytes(path, ethanol + broken + water);
        const std::unique_ptr<ImportSource> source = openImportSource(path);
        // Title and structure come first, then the data items in the order in which they first
        // appear in the file. "Formula" occurs only in the last molecule, so the headers are known
        // only after the whole file has been looked through.
        QCOMPARE(source->headers(), (QStringList{"Name", "SMILES", "CAS", "MW", "Note", "Formula"}));
        const std::vector<QStringList> rows{{"Ethanol", "CCO", "64-17-5", "46.07", "first line\nM  END of the note", ""},
                                            {"", "", "", "", "", ""},
                                            {"Äqua", "O", "", "", "", "H2O"}};
        QCOMPARE(wholeTable(*source).rows, rows);
        QCOMPARE(wholeTable(*source).rows, rows);
    }

    void foreignXlsx()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lab.xlsx"));
        writeForeignXlsx(path);
        const ImportTable table = readXlsxFile(path);
        // Column C has a cell in row 4 but none in row 1, so it is kept with an empty header.
        QCOMPARE(table.headers, (QStringList{"Name", "MW", ""}));
        // The row left out of the sheet gives no empty row, and a missing cell gives an empty
        // string. 58.079999999999998 comes back as 58.08, the shortest text for the same double.
        QCOMPARE(table.rows, (std::vector<QStringList>{{"Acetone", "58.08", ""}, {"Äthanol", "", "46"}}));
    }

    // The text must be the shortest that gives the double back, without ".0" for whole numbers and
    // without an exponent for 0.0001.
    void numbersAsWritten_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("58.08") << 58.08 << "58.08";
        QTest::newRow("whole") << 194.0 << "194";
        QTest::newRow("negative") << -114.1 << "-114.1";
        QTest::newRow("small") << 0.0001 << "0.0001";
    }

    void numbersAsWritten()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(numberText(value), text);
    }

    // What the program's own export writes comes back unchanged.
    void workbookRoundTrips_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("xls") << int(WorkbookFormat::Xls);
        QTest::newRow("xlsx") << int(WorkbookFormat::Xlsx);
    }

    void workbookRoundTrips()
    {
        QFETCH(int, format);
        // The values hold what a workbook writer could spoil: a letter outside ASCII, a line break
        // within a cell, a comma, and numbers that must come back as the same text.
        const std::vector<ChemicalRecord> records{
            test::record("Äthanol", {{Column::CAS, "64-17-5"},
                                     {Column::MolWeight, "46.07"},
                                     {Column::SpecialNote, "Keep closed.\nAway from light."}}),
            test::record("Water, pure", {{Column::SMILES, "O"}}),
        };
        QTemporaryDir dir;
        const QString path = dir.filePath(format == int(WorkbookFormat::Xls) ? "out.xls" : "out.xlsx");
        // Hands the records over one at a time and stops as soon as the visitor returns false. Its
        // own result tells whether all of them were given.
        const RecordFeed feed = [&](const RecordVisitor &visit) {
            for (const ChemicalRecord &r : records)
                if (!visit(r))
                    return false;
            return true;
        };
        QCOMPARE(exportWorkbook(path, WorkbookFormat(format), qint64(records.size()), feed), ExportOutcome::Written);
        const ImportTable table = format == int(WorkbookFormat::Xls) ? readXlsFile(path) : readXlsxFile(path);
        // The export heads its columns with the field names, which is why matchColumns below needs
        // no captions.
        QCOMPARE(table.headers, columnNames());
        const std::vector<ChemicalRecord> back = recordsOf(table, matchColumns(table.headers, noCaptions()));
        QVERIFY(test::sameRecords(back, records));
    }

    // CSV and SD files of the program's own export come back unchanged
    // through the reader that their extension picks.
    void recordFileRoundTrips_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QStringList>("withoutStructure");
        QTest::newRow("csv") << int(RecordFileFormat::Csv) << "out.csv" << QStringList{};
        // Both records are still written, with their data but without a structure: record 2 has no
        // SMILES, and the code of record 3 cannot be read. The list counts from 1 and puts the
        // name in quotes without doubling those inside it.
        QTest::newRow("sdf") << int(RecordFileFormat::Sd) << "out.sdf"
                             << QStringList{"record 2, \"Water, \"pure\"\"", "record 3, \"Unknown\""};
    }

    void recordFileRoundTrips()
    {
        QFETCH(int, format);
        QFETCH(QString, fileName);
        // Ethanol is written "OCC" here on purpose: the SD reader gives "CCO" for a bare ethanol
        // structure, as sdFile() shows, so only a file that carries the code as text can bring
        // "OCC" back. The unreadable "C1CC" must return too, though no structure can be made from
        // it.
        const std::vector<ChemicalRecord> records{
            test::record("Äthanol", {{Column::CAS, "64-17-5"},
                                     {Column::MolWeight, "46.07"},
                                     {Column::SMILES, "OCC"},
                                     {Column::SpecialNote, "Keep closed.\nAway from light."}}),
            test::record("Water, \"pure\"", {{Column::IUPAC, "oxidane"}}),
            test::record("Unknown", {{Column::SMILES, "C1CC"}, {Column::Link2, "http://example.org/a,b"}}),
        };
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        const RecordFeed feed = [&](const RecordVisitor &visit) {
            for (const ChemicalRecord &r : records)
                if (!visit(r))
                    return false;
            return true;
        };
        const RecordFileOutcome outcome = exportRecordFile(path, RecordFileFormat(format), feed);
        QCOMPARE(outcome.outcome, ExportOutcome::Written);
        QFETCH(QStringList, withoutStructure);
        QCOMPARE(outcome.withoutStructure, withoutStructure);
        const ImportTable table = readImportFile(path);
        const std::vector<ChemicalRecord> back = recordsOf(table, matchColumns(table.headers, noCaptions()));
        // Keeps the loop below within the bounds of back.
        QCOMPARE(back.size(), records.size());
        for (std::size_t i = 0; i < records.size(); ++i)
            for (Column column : kAllColumns)
                QCOMPARE(back[i][column], records[i][column]);
    }

    void csvExportBytes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("one.csv");
        const RecordFeed feed = [](const RecordVisitor &visit) {
            return visit(test::record("A \"B\"", {{Column::Link2, "x,y"}}));
        };
        exportRecordFile(path, RecordFileFormat::Csv, feed);
        // The file starts with the header line, without a byte order mark. Only fields that need
        // quotes get them, and every line ends in CR LF. The 19 commas place Name in the first of
        // 20 columns and Link2 in the last, so the number changes when a field is added.
        QCOMPARE(test::fileBytes(path),
                 columnNames().join(',').toUtf8() + "\r\n\"A \"\"B\"\"\"" + QByteArray(19, ',') + "\"x,y\"\r\n");
    }
};

// The store's side of an import: many records in one transaction.
class ImportStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

private slots:
    // Runs before each test, so no test sees what another one stored. Before the first test there
    // is no file to remove, and the result of the removal is not looked at.
    void init()
    {
        m_path = m_dir.filePath(QStringLiteral("Vialdex.mdb"));
        QFile::remove(m_path);
        createDatabaseFile(m_path, {test::record("Acetone"), test::record("Benzene")});
    }

    void recordsJoinTheEndWithTheirKeys()
    {
        {
            // The inner scope closes the set before the file is read on its own at the end of the
            // test. The other tests that compare the file's bytes do the same.
            RecordSet set(m_path, RecordSource::AtoZ);
            QVERIFY(set.addRecords({test::record("Zinc"), test::record("Aniline", {{Column::CAS, "62-53-3"}})}, 10));
            QCOMPARE(set.RecordCount(), 4);
            QCOMPARE(set.value(Column::Name), "Zinc");
            // Positions count from 0. After the import the first new record is the current one,
            // and it stands behind the two old ones even in an A to Z set; the new records are
            // sorted in only by Refresh().
            QCOMPARE(set.AbsolutePosition(), 2);
            set.FindFirst(Column::CAS, "62-53-3");
            QVERIFY(!set.NoMatch());
            QCOMPARE(set.value(Column::Name), "Aniline");
            set.Refresh(RecordSource::AtoZ);
            QCOMPARE(set.value(Column::Name), "Acetone");
            set.MoveNext();
            QCOMPARE(set.value(Column::Name), "Aniline");
        }
        // The file itself keeps the order in which the records were added, whatever order the set
        // showed.
        QCOMPARE(test::namesOf(test::storedRecords(m_path)), (QStringList{"Acetone", "Benzene", "Zinc", "Aniline"}));
    }

    void cancelLeavesTheFileAsItWas()
    {
        const QByteArray before = test::fileBytes(m_path);
        {
            RecordSet set(m_path);
            const std::vector<ChemicalRecord> records(5000, test::record("Water"));
            // The callback gets the number of records done so far and cancels the import by
            // returning false, here once 2048 or more of the 5000 are in. Records have thus been
            // handed to the database by then and must be taken back.
            QVERIFY(!set.addRecords(records, 1000000, [](qint64 done) { return done < 2048; }));
            // The open set must go back as well, to its old count and its old current record.
            QCOMPARE(set.RecordCount(), 2);
            QCOMPARE(set.value(Column::Name), "Acetone");
        }
        QCOMPARE(test::fileBytes(m_path), before);
    }

    void overTheLimitIsRefusedWithTheNumbers()
    {
        const QByteArray before = test::fileBytes(m_path);
        {
            RecordSet set(m_path);
            try {
                // 2 + 9 = 11 records would pass the limit of 10. The limit applies to the whole
                // database, not only to the records added.
                set.addRecords(std::vector<ChemicalRecord>(9, test::record("Water")), 10);
                QFAIL("stored");
            } catch (const RecordSetError &error) {
                QCOMPARE(error.message(), "The database holds 2 records and the file 9; together they would pass "
                                          "the limit of 10 records. Nothing was imported.");
            }
            QCOMPARE(set.RecordCount(), 2);
        }
        QCOMPARE(test::fileBytes(m_path), before);
    }

    // A stream that gives other records than it said stores nothing.
    void aStreamOfAnotherCountStoresNothing()
    {
        const QByteArray before = test::fileBytes(m_path);
        {
            RecordSet set(m_path);
            const RecordStream two = [](const RecordVisitor &visit) {
                return visit(test::record("Water")) && visit(test::record("Ice"));
            };
            // The stream gives two records, so it is announced once with too few and once with too
            // many. Both attempts use the same set, which must therefore stay usable after the
            // first refusal.
            for (qint64 count : {1, 3}) {
                try {
                    set.addRecords(count, two, 1000000);
                    QFAIL("stored");
                } catch (const RecordSetError &error) {
                    QCOMPARE(error.message(), "The file gave other records while it was imported than before. "
                                              "Nothing was imported.");
                }
            }
            QCOMPARE(set.RecordCount(), 2);
        }
        QCOMPARE(test::fileBytes(m_path), before);
    }

    // Many records at once: the key table's indexes are made again, and
    // every record is found by its keys and its words.
    void manyRecordsAreFoundByKeysAndWords()
    {
        std::vector<ChemicalRecord> records;
        for (int i = 0; i < 12000; ++i)
            records.push_back(test::record(QStringLiteral("Chemical %1").arg(i),
                                           {{Column::CAS, QStringLiteral("%1-00-0").arg(500000 + i)}}));
        {
            RecordSet set(m_path);
            QVERIFY(set.addRecords(records, 1000000));
            set.FindFirst(Column::CAS, "511999-00-0");
            QVERIFY(!set.NoMatch());
            QCOMPARE(set.value(Column::Name), "Chemical 11999");
            // All 12000 names hold "Chemical" but only one holds "11999" as a word, so a single
            // row shows that both words are required.
            QCOMPARE(set.rowsHoldingWords("chemical 11999").size(), 1u);
        }
        RecordSet again(m_path, RecordSource::AtoZ);
        // The two records from init() and the 12000 new ones, counted by a second set that was
        // opened from the file.
        QCOMPARE(again.RecordCount(), 12002);
        QCOMPARE(again.value(Column::Name), "Acetone");
    }

    // The set is sorted Z to A, yet the identities come in the order of the table, with their
    // positions counted from 0 in that order.
    void identitiesInTableOrder()
    {
        RecordSet set(m_path, RecordSource::ZtoA);
        QStringList seen;
        set.forEachIdentity([&](const RecordIdentity &identity) {
            seen << QStringLiteral("%1 %2").arg(identity.position).arg(identity.name);
        });
        QCOMPARE(seen, (QStringList{"0 Acetone", "1 Benzene"}));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // qExec returns 0 when every test passed. Joined with |=, the status stays nonzero if either
    // suite fails, but it is no longer a count of failures.
    int status = 0;
    {
        ImportTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        // Each suite lives in its own block, so the first one is destroyed before the second
        // starts, and the store suite's temporary directory is removed before main returns.
        ImportStoreTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "test_import.moc"
