// The record store: opening, moves, finds, orders and changes of DATA1, on
// real database files in a temporary folder.
#include "app/records/store/DatabaseCopy.h"
#include "app/records/store/RecordSet.h"
#include "data/DatabaseBuilder.h"
#include "tests/support/Files.h"
#include "tests/support/Records.h"
#include "tests/support/SqliteShell.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <cerrno>

using namespace vialdex;
using namespace vialdex::test;

namespace {

// Runs RecordSet against real database files: a test builds the table DATA1 at m_path, opens a set
// on it, moves or changes it, and checks the cursor and the values. An open set holds its file
// exclusively, so tests that check the stored data with the sqlite3 shell close the set first. The
// program is also its own helper: started with --hold or --write-forever it becomes the second
// process that two of the tests need, and main() sorts out which role to play.
QString currentName(const RecordSet &set) { return set.value(Column::Name); }

} // namespace

class TestRecordSet : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The same path serves each test in turn. cleanup() removes the file, so a test that builds no
    // database starts with none.
    QString m_path;

    void makeDatabase(const std::vector<ChemicalRecord> &records) { createDatabaseFile(m_path, records); }
    // Only the name is given for each record, and the order of the list becomes the table order
    // that the tests count positions in.
    void makeNames(const QStringList &names)
    {
        std::vector<ChemicalRecord> records;
        for (const QString &name : names)
            records.push_back(record(name));
        makeDatabase(records);
    }

private slots:
    void init() { m_path = m_dir.filePath(QStringLiteral("Vialdex.mdb")); }
    void cleanup() { QFile::remove(m_path); }

    void openFailuresSayWhatIsWrong_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("wording");
        QTest::newRow("missing") << QByteArray() << int(DatabaseOpenError::Reason::Missing) << "does not exist";
        // The text is 23 * 200 = 4600 bytes long, well over the 100 bytes of an SQLite file
        // header, so the file is refused for what it holds and not for being too short.
        QTest::newRow("not a database") << QByteArray("Sodium chloride, 58.44\n").repeated(200)
                                        << int(DatabaseOpenError::Reason::NotADatabase) << "is not a Vialdex database";
    }
    void openFailuresSayWhatIsWrong()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, reason);
        QFETCH(QString, wording);
        if (!content.isEmpty()) {
            QFile file(m_path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        try {
            RecordSet set(m_path);
            QFAIL("the file was opened");
        } catch (const DatabaseOpenError &e) {
            QCOMPARE(int(e.reason()), reason);
            QVERIFY2(e.message().contains(wording), qPrintable(e.message()));
            QVERIFY(e.message().contains(QFileInfo(m_path).absoluteFilePath()));
        }
        // Nothing is created or changed by a failed open.
        if (content.isEmpty()) {
            // SQLite can create a missing file when it opens one; a failed open must not leave
            // such an empty database behind.
            QVERIFY(!QFile::exists(m_path));
        } else {
            QFile file(m_path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content);
        }
    }

    void sqliteFailuresAreSaidInPlainWords_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("engineText");
        QTest::addColumn<int>("systemError");
        QTest::addColumn<QString>("said");

        QTest::newRow("read-only file") << SQLITE_READONLY << "attempt to write a readonly database" << 0
                                        << "The database file is read-only, so nothing can be stored into it.";
        QTest::newRow("full disk") << SQLITE_FULL << "database or disk is full" << ENOSPC
                                   << "The disk that holds the database is full.";
        QTest::newRow("damaged file") << SQLITE_CORRUPT << "database disk image is malformed" << 0
                                      << "The database file is damaged.";
        QTest::newRow("locked file") << SQLITE_BUSY << "database is locked" << 0
                                     << "The database is in use by another program.";
        // SQLITE_IOERR_WRITE is 778, which is SQLITE_IOERR (10) plus 3 * 256. The sentence for
        // read and write errors must therefore be chosen by the low byte of the code. The system
        // error adds the words in brackets, while the full disk above has a system error too but
        // needs no such addition.
        QTest::newRow("write error, with its extended code") << SQLITE_IOERR_WRITE << "disk I/O error" << EIO
                                                             << "The database file could not be read or written "
                                                                "(Input/output error).";
        QTest::newRow("journal cannot be made") << SQLITE_CANTOPEN << "unable to open database file" << EACCES
                                                << "A file that the database needs could not be opened or created "
                                                   "(Permission denied).";
        // A code without a sentence of its own keeps the engine's text, introduced by a few words
        // and closed with a full stop.
        QTest::newRow("any other failure of the engine")
            << SQLITE_CONSTRAINT << "UNIQUE constraint failed: DATA1.x" << 0
            << "The database engine reports: UNIQUE constraint failed: "
               "DATA1.x.";
        // The code -1 stands for a failure that SQLite didn't report. The text is used as it is,
        // apart from a capital letter at the start and a full stop at the end.
        QTest::newRow("the record store's own words") << -1 << "the database file cannot be reached" << 0
                                                      << "The database file cannot be reached.";
    }
    // What SQLite reports reaches the user as a sentence of plain words,
    // never as the engine's own text alone.
    void sqliteFailuresAreSaidInPlainWords()
    {
        QFETCH(int, code);
        QFETCH(QString, engineText);
        QFETCH(int, systemError);
        QFETCH(QString, said);
        QCOMPARE(plainDatabaseReason(code, engineText, systemError), said);
    }

    void openWithoutTableFailsAndLeavesFileAlone()
    {
        {
            // The inner block closes this connection before the record set tries to open the file;
            // otherwise the open could fail as in use instead of for the missing table.
            SQLite::Database db(m_path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("CREATE TABLE Chemicals (Name TEXT)");
        }
        try {
            RecordSet set(m_path);
            QFAIL("the file was opened");
        } catch (const DatabaseOpenError &e) {
            QCOMPARE(e.reason(), DatabaseOpenError::Reason::NoTable);
            QVERIFY(e.message().contains(QStringLiteral("holds no table DATA1")));
        }
        // The shell can read the file after the failed open, and its list of tables shows that no
        // DATA1 was added.
        const auto [code, out] = sqliteShell(m_path, QStringLiteral(".tables"));
        QCOMPARE(out.trimmed(), QStringLiteral("Chemicals"));
    }

    void fileIsHeldForExclusiveUse()
    {
        makeNames({QStringLiteral("ACETONE")});
        {
            // The holder lives in a block of its own so that its destructor, not a call of
            // Close(), releases the file for the last check.
            RecordSet holder(m_path);
            try {
                // The file is refused even within the same process, with the wording used for
                // another program.
                RecordSet second(m_path);
                QFAIL("a second record set opened the held file");
            } catch (const DatabaseOpenError &e) {
                QCOMPARE(e.reason(), DatabaseOpenError::Reason::InUse);
                QVERIFY(e.message().contains(QStringLiteral("in use by another program")));
            }
            // Even a plain read by the shell must fail, which shows that the hold shuts out
            // readers as well as writers.
            QVERIFY(sqliteShell(m_path, QStringLiteral("SELECT count(*) FROM DATA1")).first != 0);
            QVERIFY(sqliteShell(m_path, QStringLiteral("DELETE FROM DATA1")).first != 0);
            QCOMPARE(holder.RecordCount(), 1);
        }
        // Released on close: another program reads it again.
        QCOMPARE(sqliteShell(m_path, QStringLiteral("SELECT Name FROM DATA1")).second.trimmed(),
                 QStringLiteral("ACETONE"));
    }

    void fileHeldByAnotherProcessIsNamedAsSuch()
    {
        makeNames({QStringLiteral("ACETONE")});
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), m_path});
        // The helper writes its line after it has opened the file. Without this wait the set below
        // could open the file first and the test would check nothing.
        QVERIFY(holder.waitForReadyRead(30000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
        try {
            RecordSet set(m_path);
            QFAIL("the file held by another process was opened");
        } catch (const DatabaseOpenError &e) {
            QCOMPARE(e.reason(), DatabaseOpenError::Reason::InUse);
            QVERIFY(e.message().contains(QFileInfo(m_path).absoluteFilePath()));
        }
        holder.closeWriteChannel(); // the holder ends when its input closes
        QVERIFY(holder.waitForFinished(30000));
        // The helper has ended by now, so its hold is gone and the same open that failed above
        // succeeds.
        RecordSet set(m_path);
        QCOMPARE(set.RecordCount(), 1);
    }

    void closeReleasesTheFileAsOneCompleteFile()
    {
        makeNames({QStringLiteral("A")});
        RecordSet set(m_path);
        set.AddNew();
        set.setValue(Column::Name, QStringLiteral("B"));
        set.Update();
        set.Close();
        // No side file may remain, so that the database file can be copied or moved on its own
        // after Close().
        QVERIFY(!QFile::exists(m_path + QStringLiteral("-journal")));
        QVERIFY(!QFile::exists(m_path + QStringLiteral("-wal")));
        QCOMPARE(sqliteShell(m_path, QStringLiteral("SELECT count(*) FROM DATA1")).second.trimmed(),
                 QStringLiteral("2"));
        // A closed set answers with an exception, not with a count of zero.
        QVERIFY_THROWS_EXCEPTION(RecordSetError, set.RecordCount());
    }

    // Rows inserted, changed and deleted by the sqlite3 shell, which knows
    // nothing of this program, are found afterwards like any other.
    void changesByTheSqliteShellAreFound()
    {
        makeNames({QStringLiteral("ACETONE"), QStringLiteral("ETHANOL"), QStringLiteral("METHANOL")});
        // The first INSERT names no columns and so has to give a value for each one in table
        // order; it must be changed along with the columns of DATA1. Three records, two inserted
        // and one deleted, leave the four counted below.
        const QString sql = QStringLiteral(
            "INSERT INTO DATA1 VALUES ('Toluene','methylbenzene','108-88-3','203-625-9','C7H8','92.14',"
            "'0.87','','','','','','','','','','','','','');"
            "INSERT INTO DATA1 (Name, CAS) VALUES ('XYLENE', '1330-20-7');"
            "UPDATE DATA1 SET Name = 'ETHYL ALCOHOL' WHERE Name = 'ETHANOL';"
            "DELETE FROM DATA1 WHERE Name = 'METHANOL';");
        const auto [code, out] = sqliteShell(m_path, sql);
        QVERIFY2(code == 0, qPrintable(out));

        RecordSet set(m_path);
        QCOMPARE(set.RecordCount(), 4);
        set.FindFirst(Column::Name, QStringLiteral("TOLUENE"));
        QVERIFY(!set.NoMatch());
        QCOMPARE(set.value(Column::CAS), QStringLiteral("108-88-3"));
        set.FindFirst(Column::CAS, QStringLiteral("1330-20-7"));
        QCOMPARE(currentName(set), QStringLiteral("XYLENE"));
        set.FindFirst(Column::Name, QStringLiteral("ethyl alcohol"));
        QVERIFY(!set.NoMatch());
        // The old name must miss: a search key left over from before the UPDATE would still lead
        // to the renamed record.
        set.FindFirst(Column::Name, QStringLiteral("ETHANOL"));
        QVERIFY(set.NoMatch());
        set.FindFirst(Column::Name, QStringLiteral("METHANOL"));
        QVERIFY(set.NoMatch());
    }

    // Changes that another program makes, or that renumber the rows, are
    // found by the check of every key at open: a few rows are written again
    // one by one, a table renumbered from its second row on is rebuilt. The
    // work is reported as it goes, up to 100 percent.
    void keysAreCheckedAfterAnotherProgramWroteTheFile_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("one record changed") << "UPDATE DATA1 SET CAS = '0-0-0' WHERE rowid = 1500;";
        // Without the second row, VACUUM numbers the rows anew from there: R3 moves from row 3 to
        // row 2, and the rows after it shift in the same way.
        QTest::newRow("rows renumbered by VACUUM") << "DELETE FROM DATA1 WHERE rowid = 2; VACUUM;";
    }
    void keysAreCheckedAfterAnotherProgramWroteTheFile()
    {
        QFETCH(QString, sql);
        std::vector<ChemicalRecord> records;
        for (int i = 1; i <= 3000; ++i)
            records.push_back(record(QStringLiteral("R%1").arg(i), {{Column::CAS, QStringLiteral("%1-00-0").arg(i)}}));
        makeDatabase(records);
        QCOMPARE(sqliteShell(m_path, sql).first, 0);
        // The expected records are read before the set opens the file, since nothing else can read
        // it afterwards.
        const std::vector<ChemicalRecord> stored = storedRecords(m_path);

        std::vector<int> percents;
        RecordSet set(m_path, RecordSource::Table, [&percents](int percent) { percents.push_back(percent); });
        // A progress report is the sign that the keys were checked at all, so an empty list would
        // mean that the change by the shell went unnoticed.
        QVERIFY(!percents.empty());
        QVERIFY(std::is_sorted(percents.begin(), percents.end()));
        QCOMPARE(percents.back(), 100);
        QCOMPARE(set.RecordCount(), int(stored.size()));
        // The set is open in table order, so its records must come in the order of the stored
        // ones. The loop ends past the last record, and the finds below start from there without a
        // current record.
        for (const ChemicalRecord &chemical : stored) {
            QCOMPARE(currentName(set), chemical[Column::Name]);
            set.MoveNext();
        }
        // A step of 97 gives 31 finds spread over the table, from index 0 to index 2910, instead
        // of one for each record. The CAS numbers differ from each other, so a find can meet just
        // one record.
        for (std::size_t i = 0; i < stored.size(); i += 97) {
            set.FindFirst(Column::CAS, stored[i][Column::CAS]);
            QCOMPARE(currentName(set), stored[i][Column::Name]);
        }
    }

    // A copy read through SQLite holds the same records; when the program
    // changed the file last, the copy is known as its own too, and opening
    // it checks no key again (a check reports its progress).
    void copyOfTheCommittedStateKeepsTheProgramsMark_data()
    {
        QTest::addColumn<QString>("sql"); // run by the sqlite3 shell before the copy
        QTest::addColumn<bool>("keysChecked");
        QTest::newRow("changed last by the program") << "" << false;
        QTest::newRow("changed last by another program") << "UPDATE DATA1 SET CAS = '0-0-0' WHERE rowid = 5;" << true;
    }
    void copyOfTheCommittedStateKeepsTheProgramsMark()
    {
        QFETCH(QString, sql);
        QFETCH(bool, keysChecked);
        std::vector<ChemicalRecord> records;
        for (int i = 1; i <= 300; ++i)
            records.push_back(record(QStringLiteral("R%1").arg(i), {{Column::CAS, QStringLiteral("%1-00-0").arg(i)}}));
        makeDatabase(records);
        {
            // The set is opened and closed at once, so that the program is the last to have had
            // the file when no SQL follows. The UPDATE of the second row comes after this and
            // takes that place.
            const RecordSet openedByTheProgram(m_path);
        }
        if (!sql.isEmpty())
            QCOMPARE(sqliteShell(m_path, sql).first, 0);
        const QString copy = m_dir.filePath(QStringLiteral("copy.mdb"));
        // cleanup() removes just m_path, so the second row finds the copy made by the first one
        // here. Writing no bytes gives both rows an empty file to copy into.
        writeFileBytes(copy, QByteArray());

        QVERIFY(copyCommittedDatabase(m_path, copy));

        QVERIFY(sameRecords(storedRecords(copy), storedRecords(m_path)));
        std::vector<int> percents;
        RecordSet set(copy, RecordSource::Table, [&percents](int percent) { percents.push_back(percent); });
        // The progress handler is called only when keys are checked, so an empty list means that
        // the copy was recognised as the program's own.
        QCOMPARE(!percents.empty(), keysChecked);
        QCOMPARE(set.RecordCount(), 300);
    }

    void movesFollowTheRulesOfTheCursor()
    {
        makeNames({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        RecordSet set(m_path);
        QCOMPARE(set.RecordCount(), 3);
        QCOMPARE(set.AbsolutePosition(), 0);
        QVERIFY(!set.Bof() && !set.Eof());
        set.MoveLast();
        QCOMPARE(currentName(set), QStringLiteral("C"));
        // One step past the last record is allowed and leads to Eof, where the position is -1 and
        // there is no current record. A second step throws, and a step back returns to the last
        // record. Bof works the same way at the other end.
        set.MoveNext();
        QVERIFY(set.Eof());
        QCOMPARE(set.AbsolutePosition(), -1);
        QVERIFY(set.currentRecord() == nullptr);
        QVERIFY_THROWS_EXCEPTION(RecordSetError, set.MoveNext());
        set.MovePrevious();
        QCOMPARE(currentName(set), QStringLiteral("C"));
        set.MoveFirst();
        set.MovePrevious();
        QVERIFY(set.Bof());
        QCOMPARE(set.AbsolutePosition(), -1);
        set.MoveNext();
        QCOMPARE(currentName(set), QStringLiteral("A"));
        QCOMPARE(set.AbsolutePosition(), 0);
    }

    void emptyTableHasNoCurrentRecord()
    {
        makeDatabase({});
        RecordSet set(m_path);
        QCOMPARE(set.RecordCount(), 0);
        QCOMPARE(set.AbsolutePosition(), -1);
        // Both ends are reported at once, which tells an empty table from a cursor that has run
        // past one end. Moves, changes and reads throw here, as there is no record for them to
        // work on.
        QVERIFY(set.Eof() && set.Bof());
        QVERIFY_THROWS_EXCEPTION(RecordSetError, set.MoveFirst());
        QVERIFY_THROWS_EXCEPTION(RecordSetError, set.MoveNext());
        QVERIFY_THROWS_EXCEPTION(RecordSetError, set.Edit());
        QVERIFY_THROWS_EXCEPTION(RecordSetError, set.Delete());
        QVERIFY_THROWS_EXCEPTION(RecordSetError, set.value(Column::Name));
    }

    void everyChangeOfTheCurrentRecordIsNotified()
    {
        makeNames({QStringLiteral("A"), QStringLiteral("B")});
        RecordSet set(m_path);
        QStringList seen;
        // The handler is set after the open, so the first position isn't in the list. It reads the
        // position itself, which shows that the cursor has already moved when it is called.
        set.setRepositionHandler([&] { seen << QString::number(set.AbsolutePosition()); });
        set.MoveNext();
        set.MoveNext();
        set.MoveFirst();
        set.FindFirst(Column::Name, QStringLiteral("B"));
        set.Refresh(RecordSource::ZtoA);
        // Two steps lead to 1 and past the end (-1), MoveFirst to 0 and the find of B to 1. The
        // new order is B, A and starts at its first record, hence the last 0.
        QCOMPARE(seen, (QStringList{"1", "-1", "0", "1", "0"}));
    }

    void findFollowsTheMatchingRule_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found"); // Name of the record found; empty: no match
        const int name = int(Column::Name);
        QTest::newRow("same text") << name << "ACETONE" << "ACETONE";
        QTest::newRow("other letter case") << name << "aCeToNe" << "ACETONE";
        QTest::newRow("trailing blanks in the text") << name << "ACETONE   " << "ACETONE";
        QTest::newRow("trailing blanks in the value") << name << "BENZENE" << "BENZENE  ";
        // Blanks count at the start of a text but not at its end, so this text must not find
        // ACETONE although the row with trailing blanks does.
        QTest::newRow("leading blank is significant") << name << " ACETONE" << "";
        QTest::newRow("leading blank matches a leading blank") << name << " ETHER" << " ETHER";
        QTest::newRow("part of a value") << name << "SODIUM" << "";
        QTest::newRow("non-ASCII letter case") << name << "äthylenglykol" << "ÄTHYLENGLYKOL";
        QTest::newRow("Greek letter case") << name << "α-PINENE" << "Α-PINENE";
        QTest::newRow("single quote") << name << "N,N'-DIMETHYLUREA" << "N,N'-DIMETHYLUREA";
        QTest::newRow("percent is plain text") << name << "%" << "";
        QTest::newRow("percent value") << name << "50% ETHANOL" << "50% ETHANOL";
        QTest::newRow("underscore is plain text") << name << "A_B" << "A_B";
        // ABC is in the table for this row: an underscore taken as a wildcard, as in an SQL LIKE,
        // would find it.
        QTest::newRow("underscore matches no other letter") << name << "A_C" << "";
        QTest::newRow("brackets, star, question, hash") << name << "[X]*?#" << "[X]*?#";
        QTest::newRow("backslash") << name << "C:\\TEMP" << "C:\\TEMP";
        QTest::newRow("SQL in the text") << name << "' OR '1'='1" << "";
        QTest::newRow("CAS number") << int(Column::CAS) << "7647-14-5" << "SODIUM CHLORIDE";
        // ACETONE has no EC number and stands first among the records without one, so an empty
        // text finds it. A text of blanks does the same, as trailing blanks don't count.
        QTest::newRow("empty text finds an empty value") << int(Column::EC) << "" << "ACETONE";
        QTest::newRow("blank text finds an empty value") << int(Column::EC) << "  " << "ACETONE";
        QTest::newRow("formula") << int(Column::MolFormula) << "nacl" << "SODIUM CHLORIDE";
        QTest::newRow("weight") << int(Column::MolWeight) << "58.44" << "SODIUM CHLORIDE";
        QTest::newRow("equivalent weight") << int(Column::EqWeight) << "58.44" << "SODIUM CHLORIDE";
        QTest::newRow("specific gravity") << int(Column::Spgr) << "2.17" << "SODIUM CHLORIDE";
        QTest::newRow("IUPAC name") << int(Column::IUPAC) << "PROPAN-2-ONE" << "ACETONE";
    }
    void findFollowsTheMatchingRule()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, found);
        makeDatabase({
            record(QStringLiteral("ACETONE"), {{Column::IUPAC, QStringLiteral("propan-2-one")}}),
            record(QStringLiteral("SODIUM CHLORIDE"),
                  {{Column::CAS, QStringLiteral("7647-14-5")}, {Column::EC, QStringLiteral("231-598-3")},
                   {Column::MolFormula, QStringLiteral("NaCl")}, {Column::MolWeight, QStringLiteral("58.44")},
                   {Column::EqWeight, QStringLiteral("58.44")}, {Column::Spgr, QStringLiteral("2.17")}}),
            record(QStringLiteral("BENZENE  ")),
            record(QStringLiteral(" ETHER")),
            record(QStringLiteral("ÄTHYLENGLYKOL")),
            record(QStringLiteral("Α-PINENE")),
            record(QStringLiteral("N,N'-DIMETHYLUREA")),
            record(QStringLiteral("50% ETHANOL")),
            record(QStringLiteral("A_B")),
            record(QStringLiteral("ABC")),
            record(QStringLiteral("[X]*?#")),
            record(QStringLiteral("C:\\TEMP")),
        });
        RecordSet set(m_path);
        // The cursor is put on the last record, C:\TEMP, so that a miss can be seen to leave it
        // there. As a find may also end on that record, NoMatch() is compared on its own.
        set.MoveLast();
        set.FindFirst(Column(column), text);
        QCOMPARE(set.NoMatch(), found.isEmpty());
        QCOMPARE(currentName(set), found.isEmpty() ? QStringLiteral("C:\\TEMP") : found);
    }

    void findTakesTheFirstMatchInThePresentOrder_data()
    {
        QTest::addColumn<RecordSource>("source");
        QTest::addColumn<QString>("found");
        QTest::newRow("table order") << RecordSource::Table << "ZINC";
        // The order by name is BORAX, MAGNESIUM, WATER, ZINC, and BORAX is the first with the
        // value searched for. In table order WATER stands first but lacks the value, so ZINC is
        // found.
        QTest::newRow("A to Z") << RecordSource::AtoZ << "BORAX";
        QTest::newRow("Z to A") << RecordSource::ZtoA << "ZINC";
    }
    void findTakesTheFirstMatchInThePresentOrder()
    {
        QFETCH(RecordSource, source);
        QFETCH(QString, found);
        const auto withPurity = [](const char *name) {
            return record(QString::fromLatin1(name), {{Column::Spgr, QStringLiteral("1.0")}});
        };
        makeDatabase({record(QStringLiteral("WATER")), withPurity("ZINC"), withPurity("BORAX"),
                      withPurity("MAGNESIUM")});
        RecordSet set(m_path, source);
        set.FindFirst(Column::Spgr, QStringLiteral("1.0"));
        QCOMPARE(currentName(set), found);
        // The second find starts with the cursor on the last record and must give the same result,
        // because a find searches from the start of the order and not from the cursor.
        set.MoveLast();
        set.FindFirst(Column::Spgr, QStringLiteral("1.0"));
        QCOMPARE(currentName(set), found);
    }

    // Records renamed or added after the order was read keep their place
    // until the next re-ordering, and a find goes by that place, not by
    // where the name now sorts. Each record holds a density of 1.0 except
    // WATER; renames and additions are "old=new" and "+new".
    void findInAnOrderByNameFollowsPlacesKeptSinceTheSort_data()
    {
        QTest::addColumn<RecordSource>("source");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("found");
        QTest::addColumn<int>("position");
        QTest::newRow("A to Z, nothing changed") << RecordSource::AtoZ << QStringList{} << "BORAX" << 0;
        QTest::newRow("A to Z, first match renamed to sort last")
            << RecordSource::AtoZ << QStringList{"BORAX=ZZZ"} << "ZZZ" << 0;
        // A to Z the places are BORAX, MAGNESIUM, WATER, ZINC, zinc. ZINC keeps place 3 after it
        // becomes AAA, so BORAX at place 0 is still the first match.
        QTest::newRow("A to Z, a later one renamed to sort first")
            << RecordSource::AtoZ << QStringList{"ZINC=AAA"} << "BORAX" << 0;
        QTest::newRow("A to Z, added record sorts first")
            << RecordSource::AtoZ << QStringList{"+AARDVARK"} << "BORAX" << 0;
        // Z to A the places are ZINC, zinc, WATER, MAGNESIUM, BORAX. The two equal names keep
        // their table order, so ZINC comes first here as well.
        QTest::newRow("Z to A, equal names in table order") << RecordSource::ZtoA << QStringList{} << "ZINC" << 0;
        QTest::newRow("Z to A, first match renamed") << RecordSource::ZtoA << QStringList{"ZINC=AAA"} << "AAA" << 0;
        QTest::newRow("Z to A, added record sorts first") << RecordSource::ZtoA << QStringList{"+ZZZ"} << "ZINC" << 0;
    }
    void findInAnOrderByNameFollowsPlacesKeptSinceTheSort()
    {
        QFETCH(RecordSource, source);
        QFETCH(QStringList, changes);
        QFETCH(QString, found);
        QFETCH(int, position);
        const auto dense = [](const QString &name) { return record(name, {{Column::Spgr, QStringLiteral("1.0")}}); };
        makeDatabase({record(QStringLiteral("WATER")), dense(QStringLiteral("ZINC")), dense(QStringLiteral("BORAX")),
                      dense(QStringLiteral("MAGNESIUM")), dense(QStringLiteral("zinc"))});
        RecordSet set(m_path, source);
        for (const QString &change : changes) {
            if (change.startsWith(QLatin1Char('+'))) {
                set.AddNew();
                set.setValue(Column::Name, change.mid(1));
                set.setValue(Column::Spgr, QStringLiteral("1.0"));
            } else {
                // The find ignores letter case and takes the first match, so "ZINC" means the
                // record ZINC and not zinc, which follows it in both orders.
                set.FindFirst(Column::Name, change.section(QLatin1Char('='), 0, 0));
                set.Edit();
                set.setValue(Column::Name, change.section(QLatin1Char('='), 1));
            }
            set.Update();
        }
        // The cursor leaves the expected place 0 before the find, so the find itself has to bring
        // it back.
        set.MoveLast();
        set.FindFirst(Column::Spgr, QStringLiteral("1.0"));
        QCOMPARE(currentName(set), found);
        QCOMPARE(set.AbsolutePosition(), position);
    }

    void findOfARecordAddedSinceTheSort()
    {
        makeNames({QStringLiteral("B"), QStringLiteral("A")});
        RecordSet set(m_path, RecordSource::AtoZ);
        set.AddNew();
        set.setValue(Column::Name, QStringLiteral("C"));
        set.setValue(Column::CAS, QStringLiteral("1-2-3"));
        set.Update();
        set.FindFirst(Column::CAS, QStringLiteral("1-2-3"));
        QVERIFY(!set.NoMatch());
        QCOMPARE(currentName(set), QStringLiteral("C"));
        // A and B hold the places 0 and 1, and the added record follows at 2.
        QCOMPARE(set.AbsolutePosition(), 2);
    }

    // The whole-table read goes in table order whatever the order of the
    // record set, and leaves its cursor and open change alone.
    void everyRecordIsReadInTableOrder()
    {
        makeNames({QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")});
        RecordSet set(m_path, RecordSource::AtoZ);
        // A to Z the second record is B. The read below starts with C all the same, which shows
        // that it goes neither by this order nor from the cursor.
        set.MoveNext();
        set.Edit();
        set.setValue(Column::CAS, QStringLiteral("typed"));
        QStringList names;
        QVERIFY(set.forEachRecord([&](const ChemicalRecord &record) {
            names << record[Column::Name];
            return true;
        }));
        QCOMPARE(names, (QStringList{"C", "A", "B"}));
        QCOMPARE(set.editMode(), RecordSet::EditMode::Editing);
        QCOMPARE(set.value(Column::CAS), QStringLiteral("typed"));
        set.Update();
        QCOMPARE(currentName(set), QStringLiteral("B"));

        names.clear();
        // The callback stops the read by returning false: after C the list holds one name and the
        // read goes on, after A it holds two and the read ends. forEachRecord() then returns false
        // itself, where a complete read gives true.
        QVERIFY(!set.forEachRecord([&](const ChemicalRecord &record) {
            names << record[Column::Name];
            return names.size() < 2;
        }));
        QCOMPARE(names, (QStringList{"C", "A"}));
    }

    void missKeepsTheCursor()
    {
        makeNames({QStringLiteral("A"), QStringLiteral("B")});
        RecordSet set(m_path);
        set.MoveNext();
        set.FindFirst(Column::Name, QStringLiteral("Q"));
        QVERIFY(set.NoMatch());
        QCOMPARE(set.AbsolutePosition(), 1);
        // The match stands before the cursor, so the find has to look at the records from the
        // first one on.
        set.FindFirst(Column::Name, QStringLiteral("a"));
        QVERIFY(!set.NoMatch());
        QCOMPARE(set.AbsolutePosition(), 0);
    }

    void ordersByNameIgnoreCaseWithStableTies_data()
    {
        QTest::addColumn<RecordSource>("source");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("table") << RecordSource::Table
                               << QStringList{"beta", "ALPHA", "Beta", "äpfel", "alpha", "Ärger", "GAMMA"};
        // Umlauts sort after the plain letters, so äpfel follows GAMMA instead of standing next to
        // alpha. Names that differ in letter case alone are equal and stay in table order.
        QTest::newRow("A to Z") << RecordSource::AtoZ
                                << QStringList{"ALPHA", "alpha", "beta", "Beta", "GAMMA", "äpfel", "Ärger"};
        // Z to A is not the A to Z list read backwards: ALPHA still comes before alpha, because
        // ties keep their table order in both directions.
        QTest::newRow("Z to A") << RecordSource::ZtoA
                                << QStringList{"Ärger", "äpfel", "GAMMA", "beta", "Beta", "ALPHA", "alpha"};
    }
    void ordersByNameIgnoreCaseWithStableTies()
    {
        QFETCH(RecordSource, source);
        QFETCH(QStringList, expected);
        makeNames({"beta", "ALPHA", "Beta", "äpfel", "alpha", "Ärger", "GAMMA"});
        RecordSet set(m_path);
        set.Refresh(source);
        QStringList names;
        for (; !set.Eof(); set.MoveNext())
            names << currentName(set);
        QCOMPARE(names, expected);
        QCOMPARE(set.recordSource(), source);
    }

    void addNewStoresAtTheEndAndKeepsTheCursor_data()
    {
        QTest::addColumn<RecordSource>("source");
        QTest::newRow("table") << RecordSource::Table;
        QTest::newRow("A to Z") << RecordSource::AtoZ;
        QTest::newRow("Z to A") << RecordSource::ZtoA;
    }
    void addNewStoresAtTheEndAndKeepsTheCursor()
    {
        QFETCH(RecordSource, source);
        makeNames({QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("C")});
        RecordSet set(m_path, source);
        set.MoveNext();
        const QString before = currentName(set);
        set.AddNew();
        // Between AddNew() and Update(), value() reads the record being filled in, so the name is
        // empty although a record was current before.
        QVERIFY(set.value(Column::Name).isEmpty());
        set.setValue(Column::Name, QStringLiteral("A"));
        set.setValue(Column::Link1, QStringLiteral("https://example.org/a"));
        set.Update();
        // Update() returns to the record that was current before AddNew(), not to the new one.
        // Code that wants to go on with the new record has to move to it.
        QCOMPARE(currentName(set), before);
        QCOMPARE(set.AbsolutePosition(), 1);
        QCOMPARE(set.RecordCount(), 4);
        set.MoveLast(); // added records keep the end until the next re-ordering
        QCOMPARE(currentName(set), QStringLiteral("A"));
        QCOMPARE(set.value(Column::Link1), QStringLiteral("https://example.org/a"));
        set.MoveFirst();
        set.FindFirst(Column::Name, QStringLiteral("a"));
        // The new record is at place 3 in each of the three orders, even A to Z, where its name
        // would sort first.
        QCOMPARE(set.AbsolutePosition(), 3);
        set.Close();
        // Opening the file again reads the order anew, and now the added A comes first.
        RecordSet again(m_path, RecordSource::AtoZ);
        QCOMPARE(currentName(again), QStringLiteral("A"));
    }

    void editStoresOnlyWhatChanged()
    {
        makeNames({QStringLiteral("ACETONE")});
        // The shell stores a blob and a NULL, which the program shows as the texts "99" and "".
        // This makes it visible below whether a field was written again, since a rewritten one
        // would change its type.
        QCOMPARE(sqliteShell(m_path, QStringLiteral("UPDATE DATA1 SET Purity = X'3939', EC = NULL")).first, 0);
        RecordSet set(m_path);
        QCOMPARE(set.value(Column::Purity), QStringLiteral("99"));
        set.Edit();
        set.setValue(Column::Purity, set.value(Column::Purity));
        // A NULL reads as an empty text, so setting an empty text is no change and the NULL must
        // stay.
        set.setValue(Column::EC, QString(""));
        set.setValue(Column::CAS, QStringLiteral("67-64-1"));
        set.Update();
        QCOMPARE(set.AbsolutePosition(), 0);
        QCOMPARE(set.value(Column::CAS), QStringLiteral("67-64-1"));
        set.Close();
        QCOMPARE(sqliteShell(m_path, QStringLiteral("SELECT typeof(Purity), typeof(EC), CAS FROM DATA1"))
                     .second.trimmed(),
                 QStringLiteral("blob|null|67-64-1"));
        RecordSet again(m_path);
        // The find in a newly opened set shows that the edit also made the record findable by its
        // new CAS number.
        again.FindFirst(Column::CAS, QStringLiteral("67-64-1"));
        QVERIFY(!again.NoMatch());
    }

    void aMoveGivesUpTheOpenChange()
    {
        makeNames({QStringLiteral("A"), QStringLiteral("B")});
        RecordSet set(m_path);
        set.Edit();
        set.setValue(Column::Name, QStringLiteral("CHANGED"));
        set.MoveNext();
        QCOMPARE(set.editMode(), RecordSet::EditMode::None);
        set.AddNew();
        set.setValue(Column::Name, QStringLiteral("NEW"));
        // Even a find that misses gives up the open change. The cursor then stands on B, where it
        // was before AddNew().
        set.FindFirst(Column::Name, QStringLiteral("nothing"));
        QCOMPARE(set.editMode(), RecordSet::EditMode::None);
        QCOMPARE(currentName(set), QStringLiteral("B")); // the record current before AddNew
        QVERIFY_THROWS_EXCEPTION(RecordSetError, set.Update());
        set.AddNew();
        set.setValue(Column::Name, QStringLiteral("FIRST TRY"));
        set.AddNew(); // drops the first one
        set.setValue(Column::Name, QStringLiteral("SECOND TRY"));
        set.Update();
        set.Close();
        QCOMPARE(sqliteShell(m_path, QStringLiteral("SELECT group_concat(Name) FROM DATA1")).second.trimmed(),
                 QStringLiteral("A,B,SECOND TRY"));
    }

    void storeThatFailedCanBeTriedAgain_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::newRow("new record") << true;
        QTest::newRow("edited record") << false;
    }
    // A store that fails (here SQLite cannot make its journal where a
    // folder of that name stands) leaves the change open and the file as it
    // was; the same store succeeds once the cause is gone.
    void storeThatFailedCanBeTriedAgain()
    {
        QFETCH(bool, adding);
        makeNames({QStringLiteral("A"), QStringLiteral("B")});
        const QString journal = m_path + QStringLiteral("-journal");
        RecordSet set(m_path);
        if (adding)
            set.AddNew();
        else
            set.Edit();
        set.setValue(Column::Name, QStringLiteral("STORED AT THE SECOND TRY"));
        // A folder with the journal's name keeps SQLite from making the file it needs before it
        // can change the database.
        QVERIFY(QDir().mkdir(journal));
        try {
            set.Update();
            QFAIL("stored without a journal");
        } catch (const RecordSetError &e) {
            QCOMPARE(e.message(), QStringLiteral("A file that the database needs could not be opened or created "
                                                 "(Is a directory)."));
        }
        // The failed store must leave the change open, with the typed values in it, or the second
        // Update() would throw for lack of one.
        QVERIFY(set.editMode() != RecordSet::EditMode::None);
        QVERIFY(QDir().rmdir(journal));
        set.Update(); // the very next try
        set.Close();
        QCOMPARE(sqliteShell(m_path, QStringLiteral("SELECT group_concat(Name) FROM DATA1")).second.trimmed(),
                 adding ? QStringLiteral("A,B,STORED AT THE SECOND TRY")
                        : QStringLiteral("STORED AT THE SECOND TRY,B"));
    }

    // CancelUpdate gives up an add or an edit without moving: the record
    // that was current is shown again as stored, and nothing is written.
    void cancelUpdateStoresNothingAndKeepsTheCursor()
    {
        makeNames({QStringLiteral("A"), QStringLiteral("B")});
        RecordSet set(m_path);
        set.MoveNext();
        int notified = 0;
        set.setRepositionHandler([&] { ++notified; });
        for (const bool adding : {true, false}) {
            if (adding)
                set.AddNew();
            else
                set.Edit();
            set.setValue(Column::Name, QStringLiteral("GIVEN UP"));
            // The count is set back just before the call, so that a notification from starting the
            // add or edit isn't counted. CancelUpdate() itself must notify exactly once.
            notified = 0;
            set.CancelUpdate();
            QCOMPARE(notified, 1);
            QCOMPARE(set.editMode(), RecordSet::EditMode::None);
            QCOMPARE(currentName(set), QStringLiteral("B"));
            QCOMPARE(set.AbsolutePosition(), 1);
        }
        // Without an open change CancelUpdate() does nothing, while Update() in the same state
        // throws.
        set.CancelUpdate(); // nothing open: nothing to do
        QVERIFY_THROWS_EXCEPTION(RecordSetError, set.Update());
        set.Close();
        QCOMPARE(sqliteShell(m_path, QStringLiteral("SELECT group_concat(Name) FROM DATA1")).second.trimmed(),
                 QStringLiteral("A,B"));
    }

    void deleteLeavesNoCurrentRecordUntilTheNextMove_data()
    {
        QTest::addColumn<RecordSource>("source");
        QTest::addColumn<int>("deleteAt");
        QTest::addColumn<QString>("afterNext"); // empty: EOF
        QTest::addColumn<QString>("afterPrevious"); // empty: BOF
        QTest::newRow("middle") << RecordSource::Table << 1 << "C" << "A";
        QTest::newRow("first") << RecordSource::Table << 0 << "B" << "";
        QTest::newRow("last") << RecordSource::Table << 2 << "" << "B";
        // Z to A the order is C, B, A, so after the deletion of B the next record is A and the
        // previous one is C.
        QTest::newRow("middle, Z to A") << RecordSource::ZtoA << 1 << "A" << "C";
    }
    void deleteLeavesNoCurrentRecordUntilTheNextMove()
    {
        QFETCH(RecordSource, source);
        QFETCH(int, deleteAt);
        QFETCH(QString, afterNext);
        QFETCH(QString, afterPrevious);
        for (bool forward : {true, false}) {
            // The file is built again for each direction, since the first round has deleted a
            // record and moved the cursor off the gap.
            makeNames({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
            RecordSet set(m_path, source);
            for (int i = 0; i < deleteAt; ++i)
                set.MoveNext();
            const QString deleted = currentName(set);
            set.Delete();
            QCOMPARE(set.AbsolutePosition(), -1);
            QVERIFY(set.currentRecord() == nullptr);
            QCOMPARE(set.RecordCount(), 2);
            // After Delete() the cursor stands in the gap left by the record. In A, B, C without
            // B, one step forward leads to C and doesn't skip it, and one step back leads to A.
            forward ? set.MoveNext() : set.MovePrevious();
            const QString expected = forward ? afterNext : afterPrevious;
            if (expected.isEmpty())
                QVERIFY(forward ? set.Eof() : set.Bof());
            else
                QCOMPARE(currentName(set), expected);
            // Finds see the new order too.
            for (const QString &name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
                set.FindFirst(Column::Name, name);
                QCOMPARE(set.NoMatch(), name == deleted);
                if (name != deleted)
                    QCOMPARE(currentName(set), name);
            }
            // The set has to release the file before the next round builds it again.
            set.Close();
        }
    }

    void deletingTheOnlyRecordEmptiesTheTable()
    {
        makeNames({QStringLiteral("ONLY")});
        RecordSet set(m_path);
        set.Delete();
        QCOMPARE(set.RecordCount(), 0);
        QVERIFY(set.Eof() && set.Bof());
        // With no record left to step to, a move throws, whereas after the other deletions the
        // first move is allowed.
        QVERIFY_THROWS_EXCEPTION(RecordSetError, set.MoveNext());
        set.Close();
        QCOMPARE(sqliteShell(m_path, QStringLiteral("SELECT count(*) FROM DATA1")).second.trimmed(),
                 QStringLiteral("0"));
    }

    void deleteAllEmptiesTheTable()
    {
        makeNames({QStringLiteral("A"), QStringLiteral("B")});
        RecordSet set(m_path);
        set.DeleteAll();
        QCOMPARE(set.RecordCount(), 0);
        // The refresh reads the table again, so the second count shows that the records are gone
        // from the file and not just from the order in memory.
        set.Refresh(RecordSource::Table);
        QCOMPARE(set.RecordCount(), 0);
    }

    // A writer killed in the middle of its stores leaves a sound file in
    // which every record is either whole or absent.
    void killedWriterLeavesNoHalfRecord()
    {
        makeNames({QStringLiteral("SEED")});
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--write-forever"), m_path});
        // Killed while it stores, once it has stored a good many records.
        QVERIFY(writer.waitForReadyRead(60000));
        // The helper reports after fifty rounds and goes on without a pause, so a short wait lets
        // the kill fall somewhere in its stores.
        QTest::qWait(50);
        // kill() gives the helper no chance to close its set or finish a store, so the file stays
        // as the last write left it.
        writer.kill();
        writer.waitForFinished();

        RecordSet set(m_path); // rolls back the interrupted store
        set.Close();
        QCOMPARE(sqliteShell(m_path, QStringLiteral("PRAGMA integrity_check")).second.trimmed(), QStringLiteral("ok"));
        const auto [code, torn] = sqliteShell(
            m_path, QStringLiteral("SELECT count(*) FROM DATA1 WHERE Name <> 'SEED' AND "
                                   "(IUPAC IS NOT Name OR CAS IS NOT Name OR Link2 IS NOT Name)"));
        QCOMPARE(torn.trimmed(), QStringLiteral("0"));
        // By the time the helper reports it has added fifty records and deleted ten, which makes
        // 41 with SEED. A count above 1 therefore shows that finished stores survived the kill.
        QVERIFY(sqliteShell(m_path, QStringLiteral("SELECT count(*) FROM DATA1")).second.trimmed().toInt() > 1);
    }
};

// With --write-forever <file>, the program adds, changes and deletes records
// until it is killed; every field of a record it writes holds the same text.
static int writeForever(const QString &path)
{
    RecordSet set(path);
    QFile output;
    output.open(stdout, QIODevice::WriteOnly);
    for (int i = 0;; ++i) {
        if (i == 50) {
            output.write("storing\n");
            // The waiting test sees the line only once it leaves the buffer, so it has to be
            // flushed at once.
            output.flush();
        }
        const QString text = QStringLiteral("R%1").arg(i);
        set.AddNew();
        for (Column c : kAllColumns)
            set.setValue(c, text);
        set.Update();
        if (i % 3 == 2) {
            // Update() has left the cursor where it was before AddNew(), so the set must move to
            // the end to reach the new record. In round 2, for example, R2 is stored and then
            // becomes R2E in each field with a single Update(), which keeps the fields alike.
            set.MoveLast();
            set.Edit();
            for (Column c : kAllColumns)
                set.setValue(c, text + QStringLiteral("E"));
            set.Update();
        }
        // Every fifth round deletes its own record again, so the table keeps growing by four
        // records in five rounds. Round 14 is both an edit and a delete round: R14 becomes R14E
        // and is then removed.
        if (i % 5 == 4) {
            set.MoveLast();
            set.Delete();
        }
    }
}

// With --hold <file>, the program holds the file open until its input ends.
static int holdUntilInputEnds(const QString &path)
{
    // The set is opened before the line is written, so "held" is a promise that the file is
    // already taken. It stays open until the function returns.
    RecordSet set(path);
    QFile output;
    output.open(stdout, QIODevice::WriteOnly);
    output.write("held\n");
    output.flush();
    QFile input;
    input.open(stdin, QIODevice::ReadOnly);
    // This blocks until the test closes its end of the pipe, which also happens when the test
    // process dies, so no helper is left holding the file.
    input.readAll();
    return 0;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The helper options are handled before QTest::qExec(), which would refuse them as unknown
    // test arguments. This is why the program has its own main() instead of a QTEST macro.
    if (argc == 3 && QByteArray(argv[1]) == "--write-forever")
        return writeForever(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && QByteArray(argv[1]) == "--hold")
        return holdUntilInputEnds(QString::fromLocal8Bit(argv[2]));
    TestRecordSet test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_record_set.moc"
