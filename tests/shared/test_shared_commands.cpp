// Backup, Select Database, Clear Database and Copy to Shared Database in
// the main window on a shared database of the tests' private server
// (tests/support/pg_server.sh), and the Record List's structure search there.

#include "app/MainWindow.h"
#include "app/recordlist/RecordListWindow.h"
#include "app/records/Form1.h"
#include "app/records/RecordsFolder.h"
#include "app/records/store/RecordSet.h"
#include "app/shared/PgConnection.h"
#include "app/shared/SharedCopies.h"
#include "app/shared/SharedRecordSet.h"
#include "platform/ScriptedPlatform.h"
#include "platform/TextBoxes.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/SharedServer.h"
#include "tests/support/WindowTest.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

using namespace vialdex;

namespace {

using test::connectionTo;
using test::serverFolder;

ChemicalRecord chemical(const QString &name)
{
    ChemicalRecord record;
    record[Column::Name] = name;
    return record;
}

QStringList namesIn(const RecordStore &records)
{
    QStringList names;
    records.forEachRecord([&names](const ChemicalRecord &record) {
        names << record[Column::Name];
        return true;
    });
    return names;
}

enum class BackupFolder { NotChosen, Chosen };

// One chemist: a program folder of his own, perhaps with a backup folder
// chosen in it, the scripted platform, and the main window opened on the
// shared database (on Vialdex.mdb in the folder with no connection string).
struct Chemist {
    // Members are destroyed in reverse order, so the window goes first, while the platform it was
    // opened on and its folder still exist. Keep form last.
    test::ProgramFolder folder;
    ScriptedPlatform platform;
    std::unique_ptr<Form1> form;

    // localRecords count only with an empty conninfo; with a connection string they are passed
    // over and no local database is written.
    explicit Chemist(const QString &conninfo, BackupFolder backup = BackupFolder::Chosen,
                     const std::vector<ChemicalRecord> &localRecords = {})
    {
        // The folder and sc-folder.txt must be there before openMainWindow below, as the window is
        // opened on what the program folder holds by then.
        if (backup == BackupFolder::Chosen) {
            QDir().mkpath(backupFolder());
            folder.writeFile(QStringLiteral("sc-folder.txt"), backupFolder().toUtf8() + "\r\n");
        }
        if (conninfo.isEmpty())
            folder.writeDatabase(localRecords);
        // A fixed clock makes the backup's dated name predictable: 18 December 2026, 10:15:00
        // becomes Vialdex181226-101500.mdb, with day, month and year first, then the time.
        platform.clock = QDateTime(QDate(2026, 12, 18), QTime(10, 15, 0));
        form = openMainWindow(folder.path(), RecordsFolder{folder.path(), false, {}}, platform, conninfo);
    }
    QString backupFolder() const { return folder.filePath(QStringLiteral("chosen/BackupVialdex")); }
};

} // namespace

// QtTest calls init and cleanup around each data row, so each row gets a database of its own,
// without tables until a SharedRecordSet or a window opens it. Tests fill it with seed, open a
// Chemist on it, trigger a menu command, and then compare the messages the platform recorded and
// the records the server holds.
class TestSharedCommands : public QObject {
    Q_OBJECT

private:
    QString m_database;
    int m_count = 0;

    // Connects to the postgres database, since a database cannot be dropped over a connection to
    // itself. The callers use the result as a temporary, so the connection lasts for one
    // statement.
    PgConnection admin() { return PgConnection(connectionTo(QStringLiteral("postgres"))); }

    // Opening the record set makes the table data1 if the database has none, so seed also prepares
    // the database for connectionAs. The connection ends on return, before the window opens its
    // own.
    void seed(const std::vector<ChemicalRecord> &records)
    {
        SharedRecordSet seeding(connectionTo(m_database));
        QVERIFY(seeding.addRecords(records, 1000));
    }

    // The owner, or an editor who may change records but not empty the table.
    QString connectionAs(const QString &role)
    {
        if (role == QLatin1String("owner"))
            return connectionTo(m_database);
        // For the editor, data1 must already exist or the GRANT fails, so call seed first.
        PgConnection here(connectionTo(m_database));
        // Roles belong to the whole server, not to one database, so the role may be left from an
        // earlier row; the block then passes over the duplicate.
        here.exec("DO $$BEGIN CREATE ROLE vialdex_editor LOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END$$");
        here.exec("GRANT SELECT, INSERT, UPDATE, DELETE ON data1 TO vialdex_editor");
        // Turns the owner's connection string into the editor's by exchanging the user name, which
        // works as long as connectionTo writes vialdex_admin there.
        return connectionTo(m_database).replace(QStringLiteral("vialdex_admin"), QStringLiteral("vialdex_editor"));
    }
    QString shownName(const QString &role) const
    {
        return QStringLiteral("%1 on this computer as %2")
            .arg(m_database, role == QLatin1String("owner") ? "vialdex_admin" : "vialdex_editor");
    }

private slots:
    void init()
    {
        // The process id keeps apart test programs running at the same time on one server, the
        // count the rows of one run: process 4711 makes vialdex_window_4711_1, then
        // vialdex_window_4711_2.
        m_database = QStringLiteral("vialdex_window_%1_%2").arg(QCoreApplication::applicationPid()).arg(++m_count);
        admin().exec(QStringLiteral("CREATE DATABASE %1").arg(m_database));
    }
    // FORCE ends sessions still connected to the database; without it the server refuses to drop a
    // database in use.
    void cleanup() { admin().exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(m_database)); }

    // Backup on a shared database writes the records of the moment into a
    // local database under the backup's dated name; the program goes on
    // without a restart.
    void backupWritesASnapshotThatOpensAsALocalDatabase()
    {
        seed({chemical(QStringLiteral("ACETONE")), chemical(QStringLiteral("BENZENE"))});
        Chemist chemist(connectionTo(m_database));
        test::trigger(chemist.form->ui.mnuBackup);

        const QString backup = chemist.backupFolder() + QStringLiteral("/Vialdex181226-101500.mdb");
        QCOMPARE(chemist.platform.messages.size(), std::size_t(1));
        QCOMPARE(chemist.platform.messages[0].text, QStringLiteral("Database file has been saved to %1").arg(backup));
        QCOMPARE(chemist.platform.messages[0].caption, QStringLiteral("Backup Database Message"));
        QCOMPARE(chemist.platform.messages[0].icon, MessageIcon::Information);
        QCOMPARE(chemist.platform.progress.at(0).label, QStringLiteral("Backing up the shared database..."));
        QVERIFY(chemist.platform.startedPrograms.isEmpty());
        QCOMPARE(QDir(chemist.backupFolder()).entryList(QDir::Files), QStringList{"Vialdex181226-101500.mdb"});
        QCOMPARE(namesIn(RecordSet(backup)), (QStringList{"ACETONE", "BENZENE"}));

        test::trigger(chemist.form->ui.mnuNext); // the window goes on with the shared database
        // The window opened on ACETONE, so one step on must show BENZENE: the backup left the
        // current record where it was.
        QCOMPARE(boxText(chemist.form->ui.nametxt), QStringLiteral("BENZENE"));
    }

    void aCancelledBackupLeavesNoFile()
    {
        seed({chemical(QStringLiteral("ACETONE"))});
        Chemist chemist(connectionTo(m_database));
        chemist.platform.cancelProgressAt(0);
        test::trigger(chemist.form->ui.mnuBackup);
        QCOMPARE(chemist.platform.messages.size(), std::size_t(1));
        QCOMPARE(chemist.platform.messages[0].text,
                 QStringLiteral("The database was not backed up.\n\nThe copy was cancelled."));
        // Hidden files are listed too, so a half-written file under a dotted name would be
        // noticed.
        QVERIFY(QDir(chemist.backupFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // Select Database replaces all shared records by those of the chosen
    // file, and Clear Database removes them, only for the owner; an editor
    // is told why before anything is chosen or removed.
    void selectAndClearNeedTheOwnersRights_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("command");
        for (const char *role : {"owner", "editor"})
            for (const char *command : {"select", "clear"})
                QTest::addRow("%s by the %s", command, role) << role << command;
    }
    void selectAndClearNeedTheOwnersRights()
    {
        QFETCH(QString, role);
        QFETCH(QString, command);
        seed({chemical(QStringLiteral("ACETONE")), chemical(QStringLiteral("BENZENE"))});
        Chemist chemist(connectionAs(role));
        QTemporaryDir elsewhere;
        const QString chosen = elsewhere.filePath(QStringLiteral("Vialdex010126-090000.mdb"));
        makeEmptyDatabaseFile(chosen);
        // The record set is a temporary, closed at the end of the statement, so the file is
        // complete and free when the command opens it.
        QVERIFY(RecordSet(chosen).addRecords({chemical(QStringLiteral("DIOXANE"))}, 1000));
        const bool select = command == QLatin1String("select");
        const bool owner = role == QLatin1String("owner");
        // Both answers are laid ready in all rows, whichever command runs; a refused editor must
        // be asked for no file, which openDialogs shows below.
        chemist.platform.answerFileDialog(chosen);
        chemist.platform.answerMessage(MessageResult::Yes); // Clear's warning
        test::trigger(select ? chemist.form->ui.mnuSelectBackup : chemist.form->ui.mnuClearDB);

        const QString refusal = QStringLiteral("Clearing the shared database %1 or replacing all its records needs "
                                               "the rights of its owner, which this user does not have. Ask the "
                                               "administrator of the database.")
                                    .arg(shownName(role));
        const MessageBoxRequest told = chemist.platform.messages.back();
        if (owner && select) {
            QCOMPARE(told.text, QStringLiteral("The records of the shared database %1 were replaced by those of "
                                               "\"%2\".")
                                    .arg(shownName(role), chosen));
            QCOMPARE(told.icon, MessageIcon::Information);
        } else if (owner) {
            QCOMPARE(told.text, QStringLiteral("Database has been deleted forever. Now you can start new database "
                                               "from scratch."));
        } else {
            QCOMPARE(told.text, (select ? QStringLiteral("The database was not replaced.\n\n")
                                        : QStringLiteral("The database was not cleared; every record is kept.\n\n"))
                                    + refusal);
            QCOMPARE(told.icon, MessageIcon::Critical);
            QCOMPARE(chemist.platform.openDialogs.size(), std::size_t(0));
        }
        const QStringList expected = !owner ? QStringList{"ACETONE", "BENZENE"}
                                   : select ? QStringList{"DIOXANE"}
                                            : QStringList{};
        // Read over a new connection as the owner, so this is what the server stored, not what the
        // window remembers.
        QCOMPARE(namesIn(SharedRecordSet(connectionTo(m_database))), expected);
        QCOMPARE(boxText(chemist.form->ui.nametxt), expected.isEmpty() ? QString() : expected.front());
    }

    // Copy to Shared Database from the local file: into an empty shared
    // database, and refused for one that holds records or while a shared
    // database is open.
    void copyToSharedDatabase_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("targetHoldsRecords");
        QTest::addColumn<QString>("told");
        QTest::newRow("into an empty one")
            << "local" << false << "The records of the local database (2) were copied into the shared database %1.";
        QTest::newRow("into one with records")
            << "local" << true
            << "Nothing was copied to the shared database.\n\nThe shared database %1 already holds records. "
               "Records are copied only into an empty shared database; nothing was copied.";
        QTest::newRow("while a shared one is open")
            << "shared" << false
            << "Copy to Shared Database copies the local database, and a shared database is open now. Open the "
               "local database first.";
    }
    void copyToSharedDatabase()
    {
        QFETCH(QString, from);
        QFETCH(bool, targetHoldsRecords);
        QFETCH(QString, told);
        // In the first row the database has not been opened before, so it holds no table yet and
        // the copy has to make it.
        if (targetHoldsRecords)
            seed({chemical(QStringLiteral("DIOXANE"))});
        const bool local = from == QLatin1String("local");
        // An empty string opens the local database with ACETONE and BENZENE; in the shared row
        // those two are passed but not stored.
        Chemist chemist(local ? QString() : connectionTo(m_database), BackupFolder::Chosen,
                        {chemical(QStringLiteral("ACETONE")), chemical(QStringLiteral("BENZENE"))});
        // Comes before the answer is queued, so that the counts below concern the command and not
        // the opening of the window.
        chemist.platform.clear();
        // The blanks around the connection string are deliberate: the copy must work all the same.
        chemist.platform.answerText(QStringLiteral("  %1  ").arg(connectionTo(m_database)));
        test::trigger(chemist.form->ui.mnuCopyToShared);

        QCOMPARE(chemist.platform.messages.size(), std::size_t(1));
        // The third text has no %1; QString::arg then returns it unchanged and logs a warning.
        QCOMPARE(chemist.platform.messages[0].text, told.arg(shownName(QStringLiteral("owner"))));
        // With a shared database open the command stops before asking for a connection string,
        // hence no prompt.
        QCOMPARE(chemist.platform.textPrompts.size(), std::size_t(local ? 1 : 0));
        if (local) {
            QCOMPARE(chemist.platform.textPrompts[0].caption, QStringLiteral("Copy to Shared Database"));
            QVERIFY(chemist.platform.textPrompts[0].prompt.contains(QLatin1String("connection string")));
        }
        const bool copied = local && !targetHoldsRecords;
        const QStringList expected = copied               ? QStringList{"ACETONE", "BENZENE"}
                                     : targetHoldsRecords ? QStringList{"DIOXANE"}
                                                          : QStringList{};
        QCOMPARE(namesIn(SharedRecordSet(connectionTo(m_database))), expected);
        // The two refusals differ: a target that holds records is told as an error, a shared
        // database already open as plain information.
        QCOMPARE(chemist.platform.messages[0].icon,
                 copied || !local ? MessageIcon::Information : MessageIcon::Critical);
    }

    // The record list searches a shared database by structure too, with
    // the structures read into memory; a record added in the window is
    // searched at once after.
    void theRecordListSearchesSharedRecordsByStructure()
    {
        std::vector<ChemicalRecord> molecules;
        for (const auto &[name, smiles] : {std::pair{"CHLOROBENZENE", "Clc1ccccc1"}, std::pair{"BENZENE", "c1ccccc1"},
                                           std::pair{"4-CHLOROTOLUENE", "Cc1ccc(Cl)cc1"}}) {
            ChemicalRecord record = chemical(QString::fromLatin1(name));
            record[Column::SMILES] = QString::fromLatin1(smiles);
            molecules.push_back(record);
        }
        seed(molecules);
        Chemist chemist(connectionTo(m_database));
        test::trigger(chemist.form->ui.mnuRecordList);
        auto *list = chemist.form->findChild<RecordListWindow *>();
        QVERIFY(list);
        list->findChild<QComboBox *>(QStringLiteral("searchKind"))->setCurrentIndex(1);
        list->findChild<QComboBox *>(QStringLiteral("structureKind"))->setCurrentIndex(1); // Substructure
        // The keys arrive one by one, so the box holds "C" before "Cl", and the list may show the
        // wider result for a moment.
        QTest::keyClicks(list->findChild<QLineEdit *>(QStringLiteral("searchBox")), QStringLiteral("Cl"));
        // Reads the model anew at each call and sorts the names, so the comparisons do not depend
        // on the order of the hits; the digit in 4-CHLOROTOLUENE sorts before the letters.
        const auto listed = [list] {
            QStringList names;
            const QAbstractItemModel *model = list->findChild<QTableView *>(QStringLiteral("recordTable"))->model();
            for (int row = 0; row < model->rowCount(); ++row)
                names << model->index(row, 0).data().toString();
            names.sort();
            return names;
        };
        // The search ends in its own time; QTRY_COMPARE runs the event loop and calls listed again
        // until the names agree or its time is up.
        QTRY_COMPARE(listed(), (QStringList{"4-CHLOROTOLUENE", "CHLOROBENZENE"}));

        // The search box is not touched from here on: the list has to repeat the search by itself
        // when the window stores CHLOROFORM.
        test::trigger(chemist.form->ui.mnuNew);
        setBoxText(chemist.form->ui.nametxt, QStringLiteral("CHLOROFORM"));
        setBoxText(chemist.form->ui.smilestxt, QStringLiteral("ClC(Cl)Cl"));
        test::trigger(chemist.form->ui.mnuUpdate);
        QTRY_COMPARE(listed(), (QStringList{"4-CHLOROTOLUENE", "CHLOROBENZENE", "CHLOROFORM"}));
    }
};

QTEST_MAIN(TestSharedCommands)
#include "test_shared_commands.moc"
