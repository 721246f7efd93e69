// The record store over a shared PostgreSQL database, against the tests'
// private server (tests/support/pg_server.sh): two record sets on one
// database as two people, the rights of a reader, a server that goes away.

#include "app/records/store/AddedRecords.h"
#include "app/records/store/RecordSet.h"
#include "app/shared/PgConnection.h"
#include "app/shared/SharedCopies.h"
#include "app/shared/SharedRecordSet.h"
#include "app/structures/MemoryStructures.h"
#include "tests/support/SearchCollector.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace vialdex;

namespace {

QString serverFolder()
{
    return qEnvironmentVariable("VIALDEX_TEST_PG_DIR");
}

// The host is a folder: libpq takes a host that begins with a slash as the folder of a Unix
// socket. The values stand unquoted, so a folder or name with a blank in it would break the
// string.
QString connectionTo(const QString &folder, const QString &database, const QString &user = QStringLiteral("vialdex_admin"))
{
    return QStringLiteral("host=%1 dbname=%2 user=%3").arg(folder, database, user);
}

ChemicalRecord chemical(const QString &name, const QString &cas)
{
    ChemicalRecord record;
    record[Column::Name] = name;
    record[Column::CAS] = cas;
    return record;
}

// The order matters: tests count on Acetone as the first record and Chloroform as the last, which
// holds both in the order of storing and by name.
const std::vector<ChemicalRecord> kThree = {chemical(QStringLiteral("Acetone"), QStringLiteral("67-64-1")),
                                            chemical(QStringLiteral("Benzene"), QStringLiteral("71-43-2")),
                                            chemical(QStringLiteral("Chloroform"), QStringLiteral("67-66-3"))};

// Records as a local file holds them and a copy must keep them: a NULL
// apart from an empty text, letters beyond ASCII, the paths of pictures.
std::vector<ChemicalRecord> localRecords()
{
    std::vector<ChemicalRecord> records = kThree;
    // QStringLiteral("") is empty but not null, so the CAS number here must come back as an empty
    // text, while columns left unset must come back as NULL.
    ChemicalRecord unusual = chemical(QStringLiteral("Äthanol – 96 %"), QStringLiteral(""));
    unusual[Column::SMILES] = QStringLiteral("CCO");
    unusual[Column::Image] = QStringLiteral("Structures/ethanol.gif");
    unusual[Column::Link1] = QStringLiteral("/home/lab/Sicherheitsdatenblatt Ethanol.pdf");
    records.push_back(unusual);
    return records;
}

// A record as one line, a NULL told from an empty text, so that lists of
// records compare and print.
QString lineOf(const ChemicalRecord &record)
{
    // QString's == takes a null and an empty string as equal, so comparing the values themselves
    // would miss a NULL turned into an empty text. The written mark makes the difference visible:
    // a null between a and b gives a|<NULL>|b.
    QStringList values;
    for (const QString &value : record.values)
        values << (value.isNull() ? QStringLiteral("<NULL>") : value);
    return values.join(QLatin1Char('|'));
}

QStringList linesOf(const std::vector<ChemicalRecord> &records)
{
    QStringList lines;
    for (const ChemicalRecord &record : records)
        lines << lineOf(record);
    return lines;
}

QStringList recordsOf(const RecordStore &store)
{
    QStringList lines;
    store.forEachRecord([&lines](const ChemicalRecord &record) {
        lines << lineOf(record);
        return true;
    });
    return lines;
}

// A local database file in the folder holding the records.
QString localDatabase(const QTemporaryDir &folder, const std::vector<ChemicalRecord> &records)
{
    // The file is closed again when local goes out of scope, so the caller opens a finished
    // database. The name is fixed, so use one folder for one local database.
    const QString path = folder.filePath(QStringLiteral("Local.mdb"));
    makeEmptyDatabaseFile(path);
    RecordSet local(path);
    // An exception rather than QVERIFY, because QVERIFY returns without a value and cannot stand
    // in a function that returns a path.
    if (!local.addRecords(records, 1000))
        throw std::runtime_error("the local records were not stored");
    return path;
}

// A database of its own for each test, on the private server, dropped at
// the end.
class SharedDatabase {
public:
    // The database is created here without tables: those come with the first SharedRecordSet that
    // opens it. Declare the object before the record sets on it, so that they are closed before
    // the destructor drops the database.
    explicit SharedDatabase(const QString &folder = serverFolder())
        : m_folder(folder),
          m_name(QStringLiteral("vialdex_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++s_count))
    {
        admin().exec(QStringLiteral("CREATE DATABASE %1").arg(m_name));
    }
    ~SharedDatabase()
    {
        // A destructor must not let an exception out, or the program ends at once.
        try {
            admin().exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        } catch (const RecordSetError &) {
            // the server was stopped by the test: its folder goes with it
        }
    }
    QString conninfo(const QString &user = QStringLiteral("vialdex_admin")) const
    {
        return connectionTo(m_folder, m_name, user);
    }
    const QString &name() const { return m_name; }
    // A role that may only read the records.
    // A role that may read and change the records, and may empty the table
    // when mayTruncate (which only its owner may otherwise).
    QString editorConninfo(bool mayTruncate = false) const
    {
        // Needs data1, so a SharedRecordSet must have opened the database as its owner before;
        // otherwise the GRANT fails. The grants go through a connection of their own that ends on
        // return.
        PgConnection here(conninfo());
        // Roles are shared by all databases of the server, so an earlier test may have made this
        // one; the block lets the duplicate pass.
        here.exec("DO $$BEGIN CREATE ROLE vialdex_editor LOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END$$");
        here.exec("GRANT SELECT, INSERT, UPDATE, DELETE ON data1 TO vialdex_editor");
        // The REVOKE makes the outcome depend on mayTruncate alone, even after an earlier call
        // that granted the right.
        here.exec(mayTruncate ? "GRANT TRUNCATE ON data1 TO vialdex_editor"
                              : "REVOKE TRUNCATE ON data1 FROM vialdex_editor");
        return conninfo(QStringLiteral("vialdex_editor"));
    }
    QString readerConninfo() const
    {
        PgConnection here(conninfo());
        here.exec("DO $$BEGIN CREATE ROLE vialdex_reader LOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END$$");
        here.exec("GRANT SELECT ON data1 TO vialdex_reader");
        return conninfo(QStringLiteral("vialdex_reader"));
    }

private:
    // Uses the server's postgres database, because CREATE needs some database to connect to and
    // DROP cannot run from within the one it removes.
    PgConnection admin() const { return PgConnection(connectionTo(m_folder, QStringLiteral("postgres"))); }

    QString m_folder;
    QString m_name;
    // Counted over all objects of the run, since the tests and data rows make their databases
    // under the same process id.
    static inline int s_count = 0;
};

QString currentName(const RecordStore &records)
{
    return records.value(Column::Name);
}

// Turns the failure of a step into a text that can be compared. "(no failure)" stands for success,
// so a data table can give both outcomes in one column. Exceptions of types not derived from
// RecordSetError pass through.
QString failureOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const RecordSetError &e) {
        return e.message();
    }
    return QStringLiteral("(no failure)");
}

} // namespace

// Where a test needs records, it makes its own SharedDatabase and opens one or more
// SharedRecordSets on it, which stand for different people. Changes made through one are often
// looked at through another, because a record set's own view could hide what the server did not
// store.
class TestSharedStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failed initTestCase makes QtTest skip the test functions, so a missing server gives
        // one clear failure instead of a long row of them.
        if (serverFolder().isEmpty())
            QFAIL("VIALDEX_TEST_PG_DIR names no server folder");
    }

    void tablesAreMadeOnceInAnEmptyDatabase()
    {
        SharedDatabase database;
        SharedRecordSet first(database.conninfo());
        QVERIFY(first.tablesCreated());
        QCOMPARE(first.RecordCount(), 0);
        QVERIFY(first.Eof() && first.Bof());
        SharedRecordSet second(database.conninfo());
        QVERIFY(!second.tablesCreated());
        QVERIFY(second.mayChange());
    }

    void anotherPersonsChangeIsSeen_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("countAfterRefresh");
        QTest::addColumn<QString>("firstNameAfterMove");
        QTest::newRow("change") << "change" << 3 << "Acetone, dry";
        // After the delete no record is current, and QString() compares equal to the empty text
        // expected here.
        QTest::newRow("delete") << "delete" << 2 << "";
        QTest::newRow("add") << "add" << 4 << "Acetone";
    }
    // B stands on the first record while A changes the records: B's next
    // move shows the record as it now is, Refresh the new count.
    void anotherPersonsChangeIsSeen()
    {
        QFETCH(QString, change);
        QFETCH(int, countAfterRefresh);
        QFETCH(QString, firstNameAfterMove);
        SharedDatabase database;
        SharedRecordSet a(database.conninfo());
        QVERIFY(a.addRecords(kThree, 1000));
        // b is opened after the records were added, so the adding itself sends it no notice and
        // othersChanged starts as false.
        SharedRecordSet b(database.conninfo());
        QCOMPARE(currentName(b), QStringLiteral("Acetone"));
        QVERIFY(!b.othersChanged());

        a.MoveFirst();
        if (change == QLatin1String("change")) {
            a.Edit();
            a.setValue(Column::Name, QStringLiteral("Acetone, dry"));
            a.Update();
        } else if (change == QLatin1String("delete")) {
            a.Delete();
        } else {
            a.AddNew();
            a.setValue(Column::Name, QStringLiteral("Dioxane"));
            a.Update();
        }
        QVERIFY(QTest::qWaitFor([&b] { return b.othersChanged(); })); // the notice comes in its own time
        QVERIFY(!b.othersChanged()); // told once
        QVERIFY(!a.othersChanged()); // its own change is not another's

        // One step away and back makes b fetch the record again, without a Refresh.
        b.MoveNext();
        b.MoveFirst();
        const ChemicalRecord *shown = b.currentRecord();
        QCOMPARE(shown ? (*shown)[Column::Name] : QString(), firstNameAfterMove);
        // The counts start from three records: a change leaves 3, a delete 2, an add 4.
        b.Refresh(RecordSource::Table);
        QCOMPARE(b.RecordCount(), countAfterRefresh);
    }

    void conflictingUpdateIsRefusedWithTheValuesKept_data()
    {
        QTest::addColumn<bool>("otherDeletes");
        QTest::addColumn<QString>("message");
        QTest::newRow("changed by another")
            << false
            << "Someone else changed this record after you began to edit it, so your change was not stored. Your "
               "values are still on the screen; the record as it now is shows when you cancel the change.";
        QTest::newRow("deleted by another")
            << true
            << "Someone else deleted this record after you began to edit it, so your change was not stored. Your "
               "values are still on the screen.";
    }
    void conflictingUpdateIsRefusedWithTheValuesKept()
    {
        QFETCH(bool, otherDeletes);
        QFETCH(QString, message);
        SharedDatabase database;
        SharedRecordSet a(database.conninfo());
        QVERIFY(a.addRecords(kThree, 1000));
        SharedRecordSet b(database.conninfo());

        // b must begin to edit before a changes the record; in the other order b would start from
        // a's values and there would be no conflict.
        b.Edit();
        a.MoveFirst();
        if (otherDeletes) {
            a.Delete();
        } else {
            a.Edit();
            // a changes the CAS number and b the name. The update is refused even so: a conflict
            // is judged by the whole record, not by the column.
            a.setValue(Column::CAS, QStringLiteral("67-64-1 (A)"));
            a.Update();
        }
        b.setValue(Column::Name, QStringLiteral("Acetone, B's text"));
        QCOMPARE(failureOf([&] { b.Update(); }), message);
        // The refusal leaves the edit open with the typed values, so the user can still copy them
        // or cancel.
        QCOMPARE(b.editMode(), RecordStore::EditMode::Editing);
        QCOMPARE(b.value(Column::Name), QStringLiteral("Acetone, B's text"));

        // Leaving the edit shows the record as the server holds it now, or none when it was
        // deleted.
        b.CancelUpdate();
        a.Refresh(RecordSource::Table);
        if (otherDeletes) {
            QCOMPARE(b.currentRecord(), nullptr);
            QCOMPARE(a.RecordCount(), 2);
        } else {
            QCOMPARE(b.value(Column::CAS), QStringLiteral("67-64-1 (A)")); // A's change is kept whole
            QCOMPARE(b.value(Column::Name), QStringLiteral("Acetone"));
            b.Edit(); // starting again from the record as it now is succeeds
            b.setValue(Column::Name, QStringLiteral("Acetone, B's text"));
            b.Update();
            a.MoveFirst();
            QCOMPARE(a.value(Column::Name), QStringLiteral("Acetone, B's text"));
            QCOMPARE(a.value(Column::CAS), QStringLiteral("67-64-1 (A)"));
        }
    }

    void deletingARecordAnotherDeletedIsSaid()
    {
        SharedDatabase database;
        SharedRecordSet a(database.conninfo());
        QVERIFY(a.addRecords(kThree, 1000));
        SharedRecordSet b(database.conninfo());
        a.MoveFirst();
        a.Delete();
        QCOMPARE(failureOf([&] { b.Delete(); }), QStringLiteral("Someone else already deleted this record."));
        // The refused delete has already corrected b's count from 3 to 2, without a Refresh; the
        // next move then reaches Benzene and skips nothing.
        QCOMPARE(b.RecordCount(), 2);
        b.MoveNext();
        QCOMPARE(currentName(b), QStringLiteral("Benzene"));
    }

    void aReaderBrowsesAndEveryChangeIsRefused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("Update after Edit") << "edit";
        QTest::newRow("Update after AddNew") << "add";
        QTest::newRow("Delete") << "delete";
        QTest::newRow("Clear") << "deleteAll";
        QTest::newRow("Import") << "addRecords";
    }
    void aReaderBrowsesAndEveryChangeIsRefused()
    {
        QFETCH(QString, change);
        SharedDatabase database;
        {
            // The owner comes first because the table must exist before readerConninfo grants the
            // right to read it, and the inner block closes this connection before the reader
            // opens.
            SharedRecordSet owner(database.conninfo());
            QVERIFY(owner.addRecords(kThree, 1000));
        }
        SharedRecordSet reader(database.readerConninfo());
        QVERIFY(!reader.mayChange());
        reader.FindFirst(Column::CAS, QStringLiteral("71-43-2"));
        QCOMPARE(currentName(reader), QStringLiteral("Benzene"));

        // Steps and names go together by position: "delete" is at index 2 in names and runs
        // steps[2]. A new change needs an entry at the same place in both and a data row.
        const std::function<void()> steps[] = {
            [&] {
                reader.Edit();
                reader.setValue(Column::Name, QStringLiteral("Benzol"));
                reader.Update();
            },
            [&] {
                reader.AddNew();
                reader.setValue(Column::Name, QStringLiteral("Dioxane"));
                reader.Update();
            },
            [&] { reader.Delete(); },
            [&] { reader.DeleteAll(); },
            [&] { reader.addRecords(kThree, 1000); },
        };
        const QStringList names{"edit", "add", "delete", "deleteAll", "addRecords"};
        // The whole sequence runs inside failureOf, so it does not matter whether Edit or Update
        // refuses; the text is the same for all five.
        QCOMPARE(failureOf(steps[names.indexOf(change)]),
                 QStringLiteral("You may only read the shared database %1 on this computer as vialdex_reader; the "
                                "server refuses every change by this user.")
                     .arg(database.name()));
        reader.Refresh(RecordSource::Table);
        QCOMPARE(reader.RecordCount(), 3);
    }

    // The server's own refusal is worded the same way when the program did
    // not know the role's rights beforehand (revoked after opening).
    void aRightRevokedWhileOpenIsRefusedByTheServer()
    {
        SharedDatabase database;
        SharedRecordSet owner(database.conninfo());
        QVERIFY(owner.addRecords(kThree, 1000));
        // The order counts: the editor opens with the right to update, and the owner takes it away
        // over another connection. The record set then lets Edit pass, and the refusal comes from
        // the server at Update.
        SharedRecordSet editor(database.editorConninfo());
        QVERIFY(editor.mayChange());
        PgConnection(database.conninfo()).exec("REVOKE UPDATE ON data1 FROM vialdex_editor");
        editor.Edit();
        editor.setValue(Column::Name, QStringLiteral("Acetone, edited"));
        QCOMPARE(failureOf([&] { editor.Update(); }),
                 QStringLiteral("The server does not let vialdex_editor change the shared database; it may only be "
                                "read."));
        QCOMPARE(editor.value(Column::Name), QStringLiteral("Acetone, edited"));
    }

    void clearingAndReplacingAllNeedTheOwnersRights_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("allowed");
        // Two operations times three roles give six rows; the refusals are the two of the plain
        // editor.
        for (const char *operation : {"clear", "replace"}) {
            QTest::addRow("%s by the owner", operation) << "owner" << operation << true;
            QTest::addRow("%s by an editor", operation) << "editor" << operation << false;
            QTest::addRow("%s by an editor who may truncate", operation) << "truncating editor" << operation << true;
        }
    }
    void clearingAndReplacingAllNeedTheOwnersRights()
    {
        QFETCH(QString, role);
        QFETCH(QString, operation);
        QFETCH(bool, allowed);
        SharedDatabase database;
        SharedRecordSet owner(database.conninfo());
        QVERIFY(owner.addRecords(kThree, 1000));
        // For the two editor roles the comparison yields mayTruncate: false for "editor", true for
        // "truncating editor".
        const QString conninfo =
            role == QLatin1String("owner") ? database.conninfo() : database.editorConninfo(role != QLatin1String("editor"));
        SharedRecordSet records(conninfo);
        QCOMPARE(records.mayReplaceAll(), allowed);

        const std::vector<ChemicalRecord> replacement = {chemical(QStringLiteral("Dioxane"), QStringLiteral("123-91-1"))};
        const QString failure = failureOf([&] {
            if (operation == QLatin1String("clear"))
                records.DeleteAll();
            else
                QVERIFY(records.replaceAllRecords(1, streamOf(replacement), 1000));
        });
        if (!allowed) {
            owner.Refresh(RecordSource::Table);
            QCOMPARE(failure, QStringLiteral("Clearing the shared database %1 on this computer as vialdex_editor or "
                                             "replacing all its records needs the rights of its owner, which this "
                                             "user does not have. Ask the administrator of the database.")
                                  .arg(database.name()));
            QCOMPARE(recordsOf(owner), linesOf(kThree));
            return;
        }
        QCOMPARE(failure, QStringLiteral("(no failure)"));
        QVERIFY(QTest::qWaitFor([&owner] { return owner.othersChanged(); })); // the others are told
        owner.Refresh(RecordSource::Table);
        const std::vector<ChemicalRecord> expected =
            operation == QLatin1String("clear") ? std::vector<ChemicalRecord>{} : replacement;
        QCOMPARE(recordsOf(owner), linesOf(expected));
        QCOMPARE(records.RecordCount(), static_cast<int>(expected.size()));
    }

    // A replacement that fails part-way, or is cancelled, leaves every
    // record as it was.
    void aReplacementCutShortKeepsTheRecords_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("stream gives fewer records") << false;
    }
    void aReplacementCutShortKeepsTheRecords()
    {
        QFETCH(bool, cancel);
        SharedDatabase database;
        SharedRecordSet records(database.conninfo());
        QVERIFY(records.addRecords(kThree, 1000));
        const std::vector<ChemicalRecord> two(2000, chemical(QStringLiteral("Water"), QStringLiteral("7732-18-5")));
        // Goes on at the first call, where done is 0, and cancels at the next one, when done has
        // grown.
        const StoreProgress stopAtSecondStep = [](qint64 done) { return done == 0; };
        if (cancel) {
            QVERIFY(!records.replaceAllRecords(2000, streamOf(two), 5000, stopAtSecondStep));
        } else {
            // The count promised is 2001 and the stream gives 2000, so the shortage shows only
            // after the last record, and all that was done until then must be taken back.
            QCOMPARE(failureOf([&] { records.replaceAllRecords(2001, streamOf(two), 5000); }),
                     QStringLiteral("The file gave other records while it was imported than before. Nothing was "
                                    "imported."));
        }
        records.Refresh(RecordSource::Table);
        QCOMPARE(recordsOf(records), linesOf(kThree));
    }

    // Backup's snapshot: the records of one moment, though another person
    // changes them while it is written, in a file that opens as a local
    // database whose finds work.
    void aSnapshotHoldsTheRecordsOfOneMomentAsALocalDatabase()
    {
        SharedDatabase database;
        SharedRecordSet records(database.conninfo());
        QVERIFY(records.addRecords(localRecords(), 1000));
        SharedRecordSet other(database.conninfo());
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("Vialdex181226-101500.mdb"));
        std::vector<std::pair<qint64, qint64>> told;
        // The first progress call, with done still 0, serves as a moment in the middle of the
        // snapshot. There the other person changes the first record, deletes the last and adds
        // one, and none of this may appear in the file. The check on told keeps it to one round.
        QVERIFY(writeSnapshotFile(records, file, [&](qint64 done, qint64 total) {
            if (told.empty()) {
                other.Edit();
                other.setValue(Column::Name, QStringLiteral("Acetone, changed meanwhile"));
                other.Update();
                other.MoveLast();
                other.Delete();
                other.AddNew();
                other.setValue(Column::Name, QStringLiteral("Added meanwhile"));
                other.Update();
            }
            told.emplace_back(done, total);
            return true;
        }));
        QCOMPARE(told.front(), std::make_pair(qint64(0), qint64(4)));

        RecordSet local(file);
        QCOMPARE(recordsOf(local), linesOf(localRecords()));
        local.Refresh(RecordSource::AtoZ);
        local.FindFirst(Column::CAS, QStringLiteral("71-43-2"));
        QVERIFY(!local.NoMatch());
        // Positions count from 0: Acetone is 0 and Benzene 1, so the name with Ä must not sort
        // between them.
        QCOMPARE(local.AbsolutePosition(), 1); // after Acetone
        QCOMPARE(currentName(local), QStringLiteral("Benzene"));
    }

    void aSnapshotCancelledSaysSo()
    {
        SharedDatabase database;
        SharedRecordSet records(database.conninfo());
        QVERIFY(records.addRecords(kThree, 1000));
        QTemporaryDir folder;
        // The callback refuses at its first call; writeSnapshotFile answers a cancel with false,
        // not with an exception.
        QVERIFY(!writeSnapshotFile(records, folder.filePath(QStringLiteral("Snapshot.mdb")),
                                   [](qint64, qint64) { return false; }));
        QCOMPARE(records.RecordCount(), 3); // the connection is free for the next command
        records.MoveLast();
        QCOMPARE(currentName(records), QStringLiteral("Chloroform"));
    }

    // Copy to Shared Database: only into an empty shared database, all or
    // nothing; the round trip back through a snapshot gives the local
    // records again.
    void copyingALocalDatabaseIntoASharedOne_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("failure");
        QTest::newRow("into an empty one") << "empty" << "(no failure)";
        QTest::newRow("into one with records")
            << "held" << "The shared database %1 on this computer as vialdex_admin already holds records. Records "
                         "are copied only into an empty shared database; nothing was copied.";
        // A cancel is no failure: this row expects no exception, and copied staying false tells it
        // from a success.
        QTest::newRow("cancelled") << "cancel" << "(no failure)";
    }
    void copyingALocalDatabaseIntoASharedOne()
    {
        QFETCH(QString, target);
        QFETCH(QString, failure);
        QTemporaryDir folder;
        const QString localPath = localDatabase(folder, localRecords());
        const RecordSet local(localPath);
        SharedDatabase database;
        SharedRecordSet shared(database.conninfo());
        std::vector<ChemicalRecord> before;
        if (target == QLatin1String("held")) {
            before = {chemical(QStringLiteral("Dioxane"), QStringLiteral("123-91-1"))};
            QVERIFY(shared.addRecords(before, 1000));
        }
        // Starts as false because in the refused row copyIntoEmptyShared throws before assigning
        // it.
        bool copied = false;
        // Just the text of the refused row has a %1; the others are compared as they stand, since
        // QString::arg would warn about a text with no place to fill.
        QCOMPARE(failureOf([&] {
                     copied = copyIntoEmptyShared(local, shared,
                                                  [&](qint64, qint64) { return target != QLatin1String("cancel"); });
                 }),
                 failure.contains(QLatin1String("%1")) ? failure.arg(database.name()) : failure);
        QCOMPARE(copied, target == QLatin1String("empty"));
        // Opened after the copy, on a connection of its own, so it sees what was committed.
        SharedRecordSet other(database.conninfo());
        if (!copied) {
            QCOMPARE(recordsOf(other), linesOf(before));
            return;
        }
        QCOMPARE(shared.RecordCount(), 4);
        QCOMPARE(currentName(shared), QStringLiteral("Acetone"));
        const QString back = folder.filePath(QStringLiteral("Back.mdb"));
        QVERIFY(writeSnapshotFile(other, back));
        QCOMPARE(recordsOf(RecordSet(back)), linesOf(localRecords()));
    }

    // A client killed (SIGKILL) in the middle of its writing leaves every
    // record whole: an Update stored all its values or none, an import
    // none of its records, and no lock behind.
    void aClientKilledWhileWritingLeavesTheRecordsWhole_data()
    {
        QTest::addColumn<QString>("writing");
        QTest::newRow("Update after Update") << "update";
        QTest::newRow("an import of many records") << "import";
    }
    void aClientKilledWhileWritingLeavesTheRecordsWhole()
    {
        QFETCH(QString, writing);
        SharedDatabase database;
        SharedRecordSet records(database.conninfo());
        QVERIFY(records.addRecords(kThree, 1000));

        QProcess writer;
        writer.start(QStringLiteral(VIALDEX_SHARED_WRITER), {database.conninfo(), writing});
        // The writer flushes its line once its first change has begun, so this waits until the
        // writing is under way; 30 seconds is the limit for a slow machine.
        QVERIFY(writer.waitForReadyRead(30000));
        QCOMPARE(writer.readLine(), QByteArray("writing\n"));
        QTest::qWait(200); // well inside its writing
        // kill sends SIGKILL on Unix, which the writer cannot catch, so no cleanup of its own runs
        // and the server finds the connection broken.
        writer.kill();
        QVERIFY(writer.waitForFinished(10000));

        records.Refresh(RecordSource::Table);
        if (writing == QLatin1String("update")) {
            QCOMPARE(records.RecordCount(), 3);
            // The writer sets the first record's name and CAS number to the same "round N".
            // Different values would mean that one Update was stored by half.
            QVERIFY(records.value(Column::Name).startsWith(QLatin1String("round ")));
            QCOMPARE(records.value(Column::CAS), records.value(Column::Name));
        } else {
            QCOMPARE(recordsOf(records), linesOf(kThree));
        }
        records.MoveFirst(); // no lock of the killed client is left on the record
        records.Edit();
        records.setValue(Column::Name, QStringLiteral("Acetone, after the kill"));
        records.Update();
        records.Refresh(RecordSource::Table);
        QCOMPARE(currentName(records), QStringLiteral("Acetone, after the kill"));
    }

    // Search by structure on a shared database: the records' SMILES codes
    // read into memory, and the three searches over them.
    void structuresOfSharedRecordsAreSearched_data()
    {
        QTest::addColumn<structures::StructureSearchKind>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("threshold");
        QTest::addColumn<QStringList>("names");
        using Kind = structures::StructureSearchKind;
        // Ethanol is stored as CCO, and OCC is the same molecule written from the other end: the
        // exact search compares molecules, not texts.
        QTest::newRow("exact, written otherwise") << Kind::Exact << "OCC" << 0.7 << QStringList{"Ethanol"};
        QTest::newRow("exact, Kekulé benzene") << Kind::Exact << "C1=CC=CC=C1" << 0.7 << QStringList{"Benzene"};
        QTest::newRow("substructure: a benzene ring")
            << Kind::Substructure << "c1ccccc1" << 0.7 << QStringList{"Benzene", "Phenol", "Toluene"};
        QTest::newRow("substructure: a carboxyl") << Kind::Substructure << "C(=O)[OH]" << 0.7
                                                  << QStringList{"Acetic acid"};
        // 0.95 is strict enough to shut out benzene and phenol, so toluene finds just itself.
        QTest::newRow("similar, very") << Kind::Similar << "Cc1ccccc1" << 0.95 << QStringList{"Toluene"};
        QTest::newRow("no match") << Kind::Substructure << "[Cl]" << 0.7 << QStringList{};
    }
    void structuresOfSharedRecordsAreSearched()
    {
        QFETCH(structures::StructureSearchKind, kind);
        QFETCH(QString, code);
        QFETCH(double, threshold);
        QFETCH(QStringList, names);
        SharedDatabase database;
        SharedRecordSet records(database.conninfo());
        std::vector<ChemicalRecord> molecules;
        for (const auto &[name, smiles] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"Ethanol", "CCO"}, {"Acetic acid", "CC(=O)O"}, {"Benzene", "c1ccccc1"}, {"Toluene", "Cc1ccccc1"},
                 {"Phenol", "Oc1ccccc1"}, {"No structure", ""}, {"Open ring", "C1CC"}}) {
            ChemicalRecord record = chemical(QString::fromUtf8(name), QString());
            record[Column::SMILES] = QString::fromUtf8(smiles);
            molecules.push_back(record);
        }
        QVERIFY(records.addRecords(molecules, 1000));

        QList<int> told;
        const std::unique_ptr<structures::MemoryStructures> structures =
            structures::MemoryStructures::read(records, [&told](int percent) {
                told << percent;
                return true;
            });
        QVERIFY(structures);
        // Of the seven records five count: an empty code gives no structure, and C1CC opens ring 1
        // without closing it. Both are passed over without an error.
        QCOMPARE(structures->readableCount(), std::size_t(5));
        QCOMPARE(told.back(), 100);

        auto prepared = structures::StructureQuery::prepare(code, kind, threshold);
        QVERIFY(std::holds_alternative<structures::StructureQuery>(prepared));
        // query refers into prepared, so prepared must stay alive until the search is over.
        const auto &query = std::get<structures::StructureQuery>(prepared);
        std::vector<qint64> rows;
        // Exact matches come back at once as rows; the other two kinds report hits through the
        // collector's sink and are waited for.
        if (kind == structures::StructureSearchKind::Exact) {
            rows = structures->exactRows(query);
        } else {
            // The collector is declared before the search so that it outlives it: the sink may be
            // called as long as the search runs.
            test::Collector collector;
            const auto search = structures->search(query, collector.sink(), std::chrono::seconds(30));
            const test::Outcome outcome = collector.wait();
            QCOMPARE(outcome.end, structures::SearchEnd::Finished);
            for (const structures::StructureHit &hit : outcome.hits)
                rows.push_back(hit.row);
        }
        QStringList found;
        for (qint64 row : rows)
            found << records.recordAtRow(row).value()[Column::Name];
        // Sorted, because the order of the hits is not under test; the names in the data rows must
        // therefore be alphabetical.
        found.sort();
        QCOMPARE(found, names);
    }

    void readingTheStructuresCanBeCancelled()
    {
        SharedDatabase database;
        SharedRecordSet records(database.conninfo());
        QVERIFY(records.addRecords(kThree, 1000));
        QVERIFY(!structures::MemoryStructures::read(records, [](int) { return false; }));
        QCOMPARE(records.RecordCount(), 3); // the connection is free for the next command
    }

    // Values go to the server bound, never as SQL: quotes and semicolons
    // are stored and found as typed.
    void valuesAreBoundNotSpliced()
    {
        SharedDatabase database;
        SharedRecordSet records(database.conninfo());
        // Put into a statement as text, the quote and bracket would end the value and the rest
        // would run as a command that drops the table.
        const QString name = QStringLiteral("O'Brien's salt'); DROP TABLE data1; --");
        records.AddNew();
        records.setValue(Column::Name, name);
        records.Update();
        records.Refresh(RecordSource::AtoZ);
        // The name is looked up in upper case and with two trailing blanks, and must be found in
        // spite of both.
        records.FindFirst(Column::Name, name.toUpper() + QStringLiteral("  "));
        QVERIFY(!records.NoMatch());
        QCOMPARE(currentName(records), name);
        // Both words occur in the name in another case, and 'brien begins inside a word; the one
        // record holds both.
        QCOMPARE(records.rowsHoldingWords(QStringLiteral("'brien drop")).size(), std::size_t(1));
    }

    void onlyThisMachineGoesWithoutTls_data()
    {
        QTest::addColumn<QString>("conninfo");
        QTest::addColumn<bool>("local");
        QTest::newRow("default socket") << "dbname=lab" << true;
        QTest::newRow("socket folder") << "host=/run/postgresql dbname=lab" << true;
        QTest::newRow("localhost") << "postgresql://localhost/lab" << true;
        QTest::newRow("loopback address") << "hostaddr=127.0.0.1 dbname=lab" << true;
        // Turning TLS off in the string does not make the host a local one.
        QTest::newRow("server of the lab") << "host=db.lab.example dbname=lab sslmode=disable" << false;
        // libpq may connect to any host of the list, so one remote name is enough to make the
        // answer false.
        QTest::newRow("local and remote") << "host=localhost,db.lab.example dbname=lab" << false;
        QTest::newRow("remote by URI") << "postgresql://chemist@db.lab.example:5433/lab" << false;
    }
    void onlyThisMachineGoesWithoutTls()
    {
        QFETCH(QString, conninfo);
        QFETCH(bool, local);
        QCOMPARE(namesOnlyThisMachine(conninfo), local);
    }

    void aServerThatCannotBeReachedIsSaid()
    {
        // An existing folder with no server socket in it, so the connection fails at once.
        QTemporaryDir nowhere;
        try {
            SharedRecordSet records(connectionTo(nowhere.path(), QStringLiteral("lab")));
            QFAIL("opened without a server");
        } catch (const DatabaseOpenError &e) {
            // What follows in the message is the answer of the connection itself, whose wording
            // may vary, so just the beginning is compared.
            QVERIFY2(e.message().startsWith(QStringLiteral("The shared database cannot be opened.\n\nThe server "
                                                           "answers: ")),
                     qPrintable(e.message()));
        }
    }

    // A server of its own, stopped while a record is open for Edit and
    // started again: the loss is told once, the typed values stay, and the
    // next command after the restart works.
    void aServerThatGoesAwayIsToldOnceAndTriedAgain()
    {
        QTemporaryDir parent;
        const QString folder = parent.path() + QStringLiteral("/pg");
        // A temporary folder is open to its owner alone. The execute right lets a server process
        // that runs as another user pass through to the pg folder.
        QVERIFY(QFile::setPermissions(parent.path(), QFile::permissions(parent.path()) | QFile::ExeOther));
        const QString script = qEnvironmentVariable("VIALDEX_PG_SERVER_SCRIPT");
        const auto server = [&](const QString &action) {
            QCOMPARE(QProcess::execute(script, {action, folder}), 0);
        };
        server(QStringLiteral("start"));
        // Stops the server however the test ends, also when a failed check returns early. It is
        // declared before the database and the record sets, so it runs after they are gone:
        // SharedDatabase can still drop its database, and the folder is removed last.
        struct Stop {
            std::function<void()> stop;
            ~Stop() { stop(); }
        } stopAtEnd{[&] { QProcess::execute(script, {QStringLiteral("stop"), folder}); }};

        std::unique_ptr<SharedDatabase> database = std::make_unique<SharedDatabase>(folder);
        SharedRecordSet records(database->conninfo());
        QVERIFY(records.addRecords(kThree, 1000));
        QStringList told;
        records.setLostHandler([&told](const QString &text) { told << text; });
        records.Edit();
        records.setValue(Column::Name, QStringLiteral("Acetone, typed"));

        server(QStringLiteral("stop"));
        const QString lost = QStringLiteral("The shared database server %1 cannot be reached, so this step was not "
                                            "done. The next command tries again.")
                                 .arg(records.displayName());
        // The same failure comes twice, yet the handler set above is called for the first alone:
        // told holds one text.
        QCOMPARE(failureOf([&] { records.Update(); }), lost);
        QCOMPARE(failureOf([&] { records.Update(); }), lost);
        QCOMPARE(told, QStringList{lost});
        QCOMPARE(records.value(Column::Name), QStringLiteral("Acetone, typed"));

        server(QStringLiteral("start"));
        // No second Edit: the edit begun before the stop is still open, and Update stores it over
        // a new connection.
        records.Update();
        QVERIFY(records.othersChanged() == false);
        records.Refresh(RecordSource::Table);
        QCOMPARE(currentName(records), QStringLiteral("Acetone, typed"));
        // In PostgreSQL, listening for notices belongs to a session and ended with the old one.
        // The delete by other is noticed only if records began to listen again on its new
        // connection.
        SharedRecordSet other(database->conninfo());
        other.MoveLast();
        other.Delete();
        QVERIFY(QTest::qWaitFor([&records] { return records.othersChanged(); })); // listening again after the restart
    }
};

QTEST_GUILESS_MAIN(TestSharedStore)
#include "test_shared_store.moc"
