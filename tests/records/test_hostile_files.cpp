// Database files changed by other tools, refused, damaged or hostile, opened
// through the real start-up: the window never shows one record as another,
// loses none, and leaves a file it refuses exactly as it was.
#include "app/editing/NewEdit.h"
#include "app/editing/SaveDelete.h"
#include "app/navigation/Navigation.h"
#include "app/records/Form1.h"
#include "app/search/Search.h"
#include "platform/ScriptedPlatform.h"
#include "platform/TextBoxes.h"
#include "tests/support/Messages.h"
#include "tests/support/SqliteShell.h"
#include "tests/support/WindowTest.h"

#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <SQLiteCpp/SQLiteCpp.h>

using namespace vialdex;
using namespace vialdex::test;

namespace {

const QString kRebuildingKeys = QStringLiteral("Vialdex is rebuilding the search keys of the database. Please wait.");
const QString kRestoreBackup = QStringLiteral("Restore a backup with File > Database > Select Database.");

std::vector<ChemicalRecord> chemicals()
{
    return {
        record(QStringLiteral("ACETONE"),
               {{Column::CAS, QStringLiteral("67-64-1")}, {Column::MolWeight, QStringLiteral("58.080")}}),
        record(QStringLiteral("ETHANOL"), {{Column::CAS, QStringLiteral("64-17-5")}}),
        record(QStringLiteral("METHANOL"), {{Column::CAS, QStringLiteral("67-56-1")}}),
        record(QStringLiteral("WATER"), {{Column::CAS, QStringLiteral("7732-18-5")}}),
        record(QStringLiteral("SODIUM CHLORIDE"), {{Column::CAS, QStringLiteral("7647-14-5")}}),
        record(QStringLiteral("SULFURIC ACID"), {{Column::CAS, QStringLiteral("7664-93-9")}}),
    };
}

QStringList valuesOf(const ChemicalRecord &record)
{
    return QStringList(record.values.begin(), record.values.end());
}

// What the twenty bound boxes show.
QStringList shownValues(Form1 &form)
{
    ChemicalRecord shown;
    for (const BoundBox &bound : form.Data1().boundBoxes())
        shown[bound.column] = boxText(bound.box);
    return valuesOf(shown);
}

void search(Form1 &form, Column column, const QString &text)
{
    form.searchOption(column)->setChecked(true);
    form.ui.searchtxt->setText(text);
    searchRecords(form);
}

// The column list of DATA1 as the program makes it, with one column's
// definition replaced (or left out, for an empty one).
QString data1Columns(Column changed = Column::Link2, const QString &definition = QStringLiteral("Link2 TEXT"))
{
    QStringList columns;
    for (Column column : kAllColumns) {
        const QString own = QString::fromLatin1(columnName(column)) + QStringLiteral(" TEXT");
        const QString used = column == changed ? definition : own;
        if (!used.isEmpty())
            columns << used;
    }
    return columns.join(QStringLiteral(", "));
}

QString schemaSql(const QString &file, const QString &name)
{
    return sqliteShell(file, QStringLiteral("SELECT sql FROM sqlite_schema WHERE name = '%1'").arg(name))
        .second.trimmed();
}

// The SQL of an object as the program makes it in a new file.
QString ownSchemaSql(const QString &name)
{
    ProgramFolder folder;
    folder.writeDatabase({});
    return schemaSql(folder.databasePath(), name);
}

// Overwrites one page of a file with bytes that are no page of SQLite.
void overwritePage(const QString &file, qint64 page)
{
    QFile database(file);
    QVERIFY(database.open(QIODevice::ReadWrite));
    QVERIFY(database.seek((page - 1) * 4096));
    database.write(QByteArray(4096, char(0xA5)));
}

// The leaf page of DATA1 in the middle of its tree.
qint64 middleLeafOfData1(const QString &file)
{
    const QStringList leaves = sqliteShell(file, QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'DATA1' "
                                                                "AND pagetype = 'leaf' ORDER BY path"))
                                   .second.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return leaves.size() < 3 ? 0 : leaves.at(leaves.size() / 2).toLongLong();
}

} // namespace

class TestHostileFiles : public WindowTest {
    Q_OBJECT

    QString path() const { return m_folder->databasePath(); }

    void runShell(const QString &sql)
    {
        const auto [code, output] = sqliteShell(path(), sql);
        QVERIFY2(code == 0, qPrintable(output));
    }

    // Changes the file as the program would, stamp and all, so that the
    // next open takes the key table as it finds it.
    void changeAsTheProgram(const QString &sql)
    {
        runShell(QStringLiteral("BEGIN; %1 PRAGMA user_version = %2; COMMIT;")
                     .arg(sql)
                     .arg(qint32(changeCounter(path()) + 1)));
    }

    // The one message of a start-up that refused the file, and the window
    // left empty.
    void verifyRefusedAtStart(Form1 &form, const QString &text)
    {
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyMessage(m_platform.messages.front(), text, kVialdexCaption, MessageButtons::Ok, MessageIcon::Critical);
        QVERIFY(!form.Data1().hasRecordset());
        QVERIFY(form.ui.nametxt->toPlainText().isEmpty());
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("0"));
    }

private slots:
    void init() { newFolder(); }
    void cleanup() { closeWindow(); }

    // Changes that the triggers of the key table do not see: VACUUM and a
    // reload number the rows of DATA1 anew, and hand edits of the key table
    // or of DATA1 while a trigger was away go past them.
    void keysFollowChangesByOtherTools_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("reload");
        const QString deleteTwo = QStringLiteral("DELETE FROM DATA1 WHERE rowid IN (2, 3);");
        QTest::newRow("VACUUM after deleting") << deleteTwo + QStringLiteral("VACUUM;") << false;
        QTest::newRow("dump and reload after deleting") << deleteTwo << true;
        QTest::newRow("key table emptied") << "DELETE FROM DATA1_FIND;" << false;
        QTest::newRow("key edited") << "UPDATE DATA1_FIND SET Name = 'water' WHERE Row = 1;" << false;
        QTest::newRow("key row moved") << "UPDATE DATA1_FIND SET Row = 100 WHERE Row = 2;" << false;
        QTest::newRow("record changed while its trigger was away")
            << "DROP TRIGGER DATA1_FIND_update; UPDATE DATA1 SET Name = 'ETHYL ALCOHOL' WHERE rowid = 2;"
               "CREATE TRIGGER DATA1_FIND_update AFTER UPDATE ON DATA1 BEGIN "
               "DELETE FROM DATA1_FIND WHERE Row = old.rowid; "
               "INSERT OR REPLACE INTO DATA1_FIND (Row) VALUES (new.rowid); END;" << false;
        QTest::newRow("key edited in WAL mode")
            << "PRAGMA journal_mode = WAL; UPDATE DATA1_FIND SET CAS = '67-64-1' WHERE Row = 4;" << false;
        QTest::newRow("records added, key index dropped")
            << "INSERT INTO DATA1 (Name, CAS) VALUES ('TOLUENE', '108-88-3'); DROP INDEX DATA1_FIND_CAS;" << false;
    }
    void keysFollowChangesByOtherTools()
    {
        QFETCH(QString, sql);
        QFETCH(bool, reload);
        m_folder->writeDatabase(chemicals());
        runShell(sql);
        if (reload)
            dumpAndReload(path());
        const std::vector<ChemicalRecord> stored = storedRecords(path());

        Form1 &form = open();
        // Every record, whole, in table order.
        firstRecord(form);
        for (std::size_t i = 0; i < stored.size(); ++i) {
            QCOMPARE(shownValues(form), valuesOf(stored[i]));
            QCOMPARE(form.ui.record2label->text(), QString::number(i + 1));
            nextRecord(form);
        }
        lastRecord(form);
        QCOMPARE(shownValues(form), valuesOf(stored.back()));
        QCOMPARE(form.ui.record2label->text(), QString::number(stored.size()));
        // Each found by its name and by its CAS number.
        for (const ChemicalRecord &chemical : stored) {
            search(form, Column::Name, chemical[Column::Name]);
            QCOMPARE(shownValues(form), valuesOf(chemical));
            search(form, Column::CAS, chemical[Column::CAS]);
            QCOMPARE(shownValues(form), valuesOf(chemical));
        }
        QVERIFY(m_platform.messages.empty());
        // The keys were rebuilt, with a progress window.
        QCOMPARE(m_platform.progress.size(), std::size_t(1));
        QCOMPARE(m_platform.progress.front().label, kRebuildingKeys);
        QCOMPARE(m_platform.progress.front().cancel, Cancel::NotOffered);
        QCOMPARE(m_platform.progress.front().lastDone, 100);

        // Delete takes away the record shown, and only that one.
        search(form, Column::Name, stored.front()[Column::Name]);
        m_platform.answerMessage(MessageResult::Yes);
        deleteRecord(form);
        const std::vector<ChemicalRecord> rest(stored.begin() + 1, stored.end());
        QVERIFY(sameRecords(storedAfterClosing(), rest));
    }

    // Opening a file that nothing but the program changed rebuilds nothing
    // and writes nothing; changes the program stores keep it so.
    void ownChangesKeepTheKeysTrusted()
    {
        m_folder->writeDatabase(chemicals());
        const QByteArray before = fileBytes(path());
        open();
        closeWindow();
        QCOMPARE(fileBytes(path()), before);

        Form1 &form = open();
        newRecord(form);
        setBoxText(form.ui.nametxt, QStringLiteral("TOLUENE"));
        updateRecord(form);
        lastRecord(form);
        m_platform.answerMessage(MessageResult::Yes);
        deleteRecord(form);
        editRecord(form);
        setBoxText(form.ui.puritytxt, QStringLiteral("99.5"));
        updateRecord(form);
        closeWindow();
        open();
        QVERIFY(m_platform.progress.empty());
    }

    // Keys that the triggers marked stale are filled even in a file whose
    // change counter is the program's own, as a copy of it made with VACUUM
    // INTO reaches after as many writes by another program.
    void staleKeysAreFilledInAFileThatLooksUnchanged()
    {
        m_folder->writeDatabase(chemicals());
        changeAsTheProgram(QStringLiteral("UPDATE DATA1 SET Name = 'ETHYL ALCOHOL' WHERE rowid = 2; "
                                          "INSERT INTO DATA1 (Name, CAS) VALUES ('TOLUENE', '108-88-3');"));
        Form1 &form = open();
        QVERIFY(m_platform.progress.empty());
        search(form, Column::Name, QStringLiteral("ethyl alcohol"));
        QCOMPARE(form.ui.CAStxt->text(), QStringLiteral("64-17-5"));
        search(form, Column::CAS, QStringLiteral("108-88-3"));
        QCOMPARE(form.ui.nametxt->toPlainText(), QStringLiteral("TOLUENE"));
        QVERIFY(m_platform.messages.empty());
    }

    // An index missing from a file as the program left it is made again,
    // with a progress window, and the keys are kept.
    void missingIndexIsMadeAgain()
    {
        m_folder->writeDatabase(chemicals());
        const QString own = schemaSql(path(), QStringLiteral("DATA1_FIND_CAS_Name"));
        changeAsTheProgram(QStringLiteral("DROP INDEX DATA1_FIND_CAS_Name;"));
        Form1 &form = open();
        QCOMPARE(m_platform.progress.size(), std::size_t(1));
        QCOMPARE(m_platform.progress.front().lastDone, 100);
        search(form, Column::CAS, QStringLiteral("7732-18-5"));
        QCOMPARE(form.ui.nametxt->toPlainText(), QStringLiteral("WATER"));
        closeWindow();
        QCOMPARE(schemaSql(path(), QStringLiteral("DATA1_FIND_CAS_Name")), own);
    }

    // A trigger with the name of one of the program's own but other SQL
    // (here one that deletes every other record) is replaced by the
    // program's own before anything is stored.
    void ownTriggersAreKnownByTheirWholeSql()
    {
        m_folder->writeDatabase(chemicals());
        runShell(
            QStringLiteral("DROP TRIGGER DATA1_FIND_update; CREATE TRIGGER DATA1_FIND_update AFTER UPDATE ON DATA1 "
                           "BEGIN DELETE FROM DATA1 WHERE rowid <> new.rowid; END;"));
        std::vector<ChemicalRecord> expected = storedRecords(path());
        Form1 &form = open();
        QVERIFY(m_platform.messages.empty());
        editRecord(form);
        setBoxText(form.ui.puritytxt, QStringLiteral("99.5"));
        updateRecord(form);
        QVERIFY(m_platform.messages.empty());
        expected.front()[Column::Purity] = QStringLiteral("99.5");
        QVERIFY(sameRecords(storedAfterClosing(), expected));
        QCOMPARE(schemaSql(path(), QStringLiteral("DATA1_FIND_update")),
                 ownSchemaSql(QStringLiteral("DATA1_FIND_update")));
        // Another tool changing a record now runs the program's trigger.
        runShell(QStringLiteral("UPDATE DATA1 SET Purity = '98' WHERE rowid = 2;"));
        QCOMPARE(storedRecords(path()).size(), expected.size());
    }

    // What the file holds decides whether it can be used; a file that
    // cannot is refused with a message that says why, and not changed.
    void refusedFilesAreLeftAsTheyWere_data()
    {
        QTest::addColumn<bool>("programMade"); // else made by the shell alone
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("reason"); // after "The database "<path>" cannot be used: "

        QTest::newRow("a column missing")
            << false
            << QStringLiteral("CREATE TABLE DATA1 (%1); INSERT INTO DATA1 (Name) VALUES ('ACETONE');")
                   .arg(data1Columns(Column::Link2, {}))
            << "its table DATA1 has no column Link2.";
        QTest::newRow("a column of type REAL")
            << false
            << QStringLiteral(
                   "CREATE TABLE DATA1 (%1); INSERT INTO DATA1 (Name, MolWeight) VALUES ('ACETONE', '58.080');")
                   .arg(data1Columns(Column::MolWeight, QStringLiteral("MolWeight REAL")))
            << "the column MolWeight of its table DATA1 has the number type REAL, under which SQLite changes values "
               "such as \"007\" or \"58.080\" as it stores them. Vialdex stores every value exactly as typed.";
        QTest::newRow("a column of type STRING, which SQLite takes for a number")
            << false
            << QStringLiteral("CREATE TABLE DATA1 (%1);").arg(data1Columns(Column::EC, QStringLiteral("EC STRING")))
            << "the column EC of its table DATA1 has the number type STRING, under which SQLite changes values "
               "such as \"007\" or \"58.080\" as it stores them. Vialdex stores every value exactly as typed.";
        QTest::newRow("a column named rowid")
            << false << QStringLiteral("CREATE TABLE DATA1 (rowid TEXT, %1);").arg(data1Columns())
            << "its table DATA1 has no row numbers (it is a table WITHOUT ROWID, or it has a column named rowid).";
        QTest::newRow("a table WITHOUT ROWID")
            << false << QStringLiteral("CREATE TABLE DATA1 (%1, PRIMARY KEY (Name)) WITHOUT ROWID;").arg(data1Columns())
            << "its table DATA1 has no row numbers (it is a table WITHOUT ROWID, or it has a column named rowid).";
        QTest::newRow("a trigger of another program on DATA1")
            << true << "CREATE TRIGGER audit AFTER INSERT ON DATA1 BEGIN DELETE FROM DATA1; END;"
            << "it holds triggers that Vialdex does not know, which would run whenever Vialdex stores a record: "
               "\"audit\". Remove them with an SQLite tool, or restore a backup.";
        QTest::newRow("triggers of another program on the key table, names with markup")
            << true << "CREATE TRIGGER \"b<i>x</i>\" AFTER DELETE ON data1_find BEGIN SELECT 1; END;"
                       "CREATE TRIGGER a2 AFTER UPDATE ON DATA1_FIND BEGIN SELECT 1; END;"
            << "it holds triggers that Vialdex does not know, which would run whenever Vialdex stores a record: "
               "\"a2\", \"b<i>x</i>\". Remove them with an SQLite tool, or restore a backup.";
    }
    void refusedFilesAreLeftAsTheyWere()
    {
        QFETCH(bool, programMade);
        QFETCH(QString, sql);
        QFETCH(QString, reason);
        if (programMade)
            m_folder->writeDatabase(chemicals());
        runShell(sql);
        const QByteArray before = fileBytes(path());
        const QStringList entries = m_folder->entries();

        Form1 &form = open();
        verifyRefusedAtStart(form, QStringLiteral("The database \"%1\" cannot be used: %2").arg(path(), reason));
        closeWindow();
        QCOMPARE(fileBytes(path()), before);
        QCOMPARE(m_folder->entries(), entries);
    }

    // Neither the key table nor the rollback journal mode is put into a
    // file that is then refused.
    void walFileWithoutTableIsLeftInWalMode()
    {
        runShell(QStringLiteral("PRAGMA journal_mode = WAL; CREATE TABLE Chemicals (Name TEXT);"));
        const QByteArray before = fileBytes(path());
        const QStringList entries = m_folder->entries();
        Form1 &form = open();
        verifyRefusedAtStart(form, QStringLiteral("The database \"%1\" holds no table DATA1.").arg(path()));
        closeWindow();
        QCOMPARE(fileBytes(path()), before);
        QCOMPARE(m_folder->entries(), entries);
        QCOMPARE(sqliteShell(path(), QStringLiteral("PRAGMA journal_mode")).second.trimmed(), QStringLiteral("wal"));
    }

    // One page of DATA1 overwritten: the records on it cannot be read and
    // show as empty; the damage is told once, the moves go on past it, and
    // nothing more is stored into the file.
    void damagedFileIsToldOnceAndReadAsFarAsItCan()
    {
        std::vector<ChemicalRecord> records;
        for (int i = 0; i < 40; ++i)
            records.push_back(
                record(QStringLiteral("CHEMICAL %1").arg(i), {{Column::SpecialNote, QString(1000, QLatin1Char('n'))}}));
        m_folder->writeDatabase(records);
        const qint64 page = middleLeafOfData1(path());
        QVERIFY(page > 0);
        overwritePage(path(), page);
        const QByteArray damaged = fileBytes(path());

        Form1 &form = open();
        QVERIFY(m_platform.messages.empty());
        QStringList seen;
        for (std::size_t i = 0; i < records.size(); ++i) {
            seen << form.ui.nametxt->toPlainText();
            QCOMPARE(form.ui.record2label->text(), QString::number(i + 1));
            nextRecord(form);
        }
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyMessage(m_platform.messages.front(),
                      QStringLiteral("The database \"%1\" is damaged. Vialdex shows what can still be read from it, "
                                     "but stores nothing more into it.\n\n%2").arg(path(), kRestoreBackup),
                      kVialdexCaption, MessageButtons::Ok, MessageIcon::Critical);
        QVERIFY(seen.contains(QString()));
        QCOMPARE(seen.last(), namesOf(records).last());
        // Every record shown is the one of its place, never another.
        for (qsizetype i = 0; i < seen.size(); ++i)
            QVERIFY(seen.at(i).isEmpty() || seen.at(i) == records[std::size_t(i)][Column::Name]);

        for (std::size_t i = 0; i < records.size(); ++i)
            previousRecord(form);
        QCOMPARE(m_platform.messages.size(), std::size_t(1));

        m_platform.clear();
        newRecord(form);
        setBoxText(form.ui.nametxt, QStringLiteral("NEW"));
        updateRecord(form);
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyMessage(m_platform.messages.front(),
                      QStringLiteral("The record was not saved.\n\nThe database is damaged, so nothing more is "
                                     "stored into it.\n\nWhat you typed is still in the window. Choose Update to "
                                     "try again, or empty the Chemical Name and choose Update to give the record up."),
                      kVialdexCaption, MessageButtons::Ok, MessageIcon::Critical);
        QCOMPARE(form.ui.nametxt->toPlainText(), QStringLiteral("NEW"));
        QVERIFY(!form.ui.Label17->isHidden()); // still New Data
        closeWindow();
        QCOMPARE(fileBytes(path()), damaged);
    }

    void damagedSchemaIsToldAtStart()
    {
        m_folder->writeDatabase(chemicals());
        {
            QFile database(path());
            QVERIFY(database.open(QIODevice::ReadWrite));
            QVERIFY(database.seek(100)); // past the header: the page of the schema
            database.write(QByteArray(4096 - 100, char(0xA5)));
        }
        const QByteArray damaged = fileBytes(path());
        Form1 &form = open();
        verifyRefusedAtStart(form, QStringLiteral("The database \"%1\" is damaged and cannot be opened.\n\n%2")
                                       .arg(path(), kRestoreBackup));
        closeWindow();
        QCOMPARE(fileBytes(path()), damaged);
    }

    // A key table that names a record DATA1 no longer holds, in a file made
    // to look as the program left it: the record shows empty, and deleting
    // it, which deletes nothing, is told as a failure.
    void deleteThatRemovesNothingIsReported()
    {
        m_folder->writeDatabase(chemicals());
        const std::vector<ChemicalRecord> stored = storedRecords(path());
        changeAsTheProgram(QStringLiteral("INSERT INTO DATA1_FIND (Row, Name) VALUES (99, 'ghost');"));
        Form1 &form = open();
        QVERIFY(m_platform.progress.empty()); // taken for the program's own
        lastRecord(form);
        QCOMPARE(form.ui.record2label->text(), QString::number(stored.size() + 1));
        QCOMPARE(shownValues(form), valuesOf(ChemicalRecord{}));

        m_platform.answerMessage(MessageResult::Yes);
        deleteRecord(form);
        QCOMPARE(m_platform.messages.size(), std::size_t(2));
        verifyMessage(m_platform.messages.back(),
                      QStringLiteral("The record was not deleted.\n\nThe record is no longer in the database."),
                      kVialdexCaption, MessageButtons::Ok, MessageIcon::Critical);
        QVERIFY(sameRecords(storedAfterClosing(), stored));
    }
};

QTEST_MAIN(TestHostileFiles)
#include "test_hostile_files.moc"
