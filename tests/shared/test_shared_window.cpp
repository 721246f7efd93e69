// The main window on a shared database of the tests' private server
// (tests/support/pg_server.sh): two windows as two chemists on one database.

#include "app/MainWindow.h"
#include "app/recordlist/RecordListWindow.h"
#include "app/records/Form1.h"
#include "app/records/RecordsFolder.h"
#include "app/shared/PgConnection.h"
#include "app/shared/SharedRecordSet.h"
#include "app/sharedwindow/SharedDatabaseChoice.h"
#include "app/sharedwindow/SharedDatabaseCommands.h"
#include "app/sharedwindow/SharedDatabaseDialog.h"
#include "platform/ScriptedPlatform.h"
#include "platform/TextBoxes.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/SharedServer.h"
#include "tests/support/WindowTest.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>

#include <functional>

using namespace vialdex;

namespace {

using test::connectionTo;
using test::serverFolder;

// What the status line says when another user changed the records.
const QString kOthersChanged =
    QStringLiteral("Another user changed the records. Press F5 to see them as they now are.");

// Fills the Name column alone; the other columns stay as a new ChemicalRecord has them.
ChemicalRecord chemical(const QString &name)
{
    ChemicalRecord record;
    record[Column::Name] = name;
    return record;
}

// One chemist: a program folder of his own, the scripted platform, and the
// main window opened on the shared database (on his file without one).
struct Chemist {
    // The window is declared after the folder and the platform, so it is destroyed before them and
    // never outlives what it was opened with.
    test::ProgramFolder folder;
    ScriptedPlatform platform;
    std::unique_ptr<Form1> form;

    explicit Chemist(const QString &conninfo, const std::vector<ChemicalRecord> &fileRecords = {})
    {
        // The file must be written before the window opens on the folder. With an empty conninfo
        // the window shows these records.
        folder.writeDatabase(fileRecords);
        form = openMainWindow(folder.path(), RecordsFolder{folder.path(), false, {}}, platform, conninfo);
    }

    int recordCount() const { return form->Data1().recordset().RecordCount(); }
    QString shownName() const { return boxText(form->ui.nametxt); }
    QString changesLine() const { return form->findChild<QLabel *>(QStringLiteral("sharedChangesLine"))->text(); }
    // isVisible() is true only while the window itself is shown too, so a hidden main window also
    // counts as no changes line.
    bool changesLineShown() const { return form->statusBar()->isVisible(); }
};

QLineEdit *box(QWidget &window, const char *name)
{
    // Gives null when the window has no line edit of that object name, so the names in the dialog
    // and in these tests must change together.
    return window.findChild<QLineEdit *>(QString::fromLatin1(name));
}

QPushButton *openButton(QWidget &window)
{
    return window.findChild<QPushButton *>(QStringLiteral("openbtn"));
}

// Opens File > Database > Open Shared Database… and answers its window with
// the choice typed into its boxes; Open when open, else Cancel. What the
// window showed first is noted in shown, when given.
void chooseSharedDatabase(Form1 &form, const SharedDatabaseChoice &typed, bool open = true,
                          SharedDatabaseChoice *shown = nullptr)
{
    // The answer is set up before the menu item is triggered, because it has to be waiting when
    // the dialog appears. The typed values are copied into it, while shown must point to something
    // that lives until the dialog is answered.
    test::whenShown<SharedDatabaseDialog>([typed, open, shown](SharedDatabaseDialog &window) {
        // Read before the boxes are overwritten; afterwards choice() would give back the typed
        // values and not the ones the dialog came up with.
        if (shown)
            *shown = window.choice();
        box(window, "hostbox")->setText(typed.host);
        box(window, "portbox")->setText(typed.port);
        box(window, "databasebox")->setText(typed.database);
        box(window, "userbox")->setText(typed.user);
        // The boxes are filled in either case, so a Cancel also drops changed values and not just
        // an untouched dialog.
        if (open)
            test::click(openButton(window));
        else
            window.reject();
    });
    test::trigger(form.ui.mnuOpenShared);
}

// A private server of the test's own, in a temporary folder, stopped at the
// end: for a server that goes away, and for one that wants a password.
class OwnServer {
public:
    OwnServer()
        : m_folder(m_parent.path() + QStringLiteral("/pg")), m_script(qEnvironmentVariable("VIALDEX_PG_SERVER_SCRIPT"))
    {
        // the server's user enters its folder in here
        QFile::setPermissions(m_parent.path(), QFile::permissions(m_parent.path()) | QFile::ExeOther);
        run(QStringLiteral("start"));
    }
    // The server is stopped in the destructor's body, before the members go, so it no longer runs
    // when m_parent removes the folder with its data.
    ~OwnServer() { QProcess::execute(m_script, {QStringLiteral("stop"), m_folder}); }

    // Waits for the script to end. True needs exit code 0; a script that cannot be started or that
    // crashes gives a negative code and so false.
    bool run(const QString &action) const { return QProcess::execute(m_script, {action, m_folder}) == 0; }
    const QString &folder() const { return m_folder; }
    QString connection(const QString &database, const QString &user = QStringLiteral("vialdex_admin")) const
    {
        // libpq takes a host that begins with a slash as the folder of the server's socket, so no
        // network address is needed. The values stand unquoted here and must hold no blanks.
        return QStringLiteral("host=%1 dbname=%2 user=%3").arg(m_folder, database, user);
    }
    // The role may log in with its password only; every other role is
    // trusted as before.
    void requirePassword(const QString &role, const QString &password) const
    {
        // Connects before the rules change and stays connected until the reload is asked for;
        // vialdex_admin itself keeps logging in by the old rules.
        PgConnection admin(connection(QStringLiteral("postgres")));
        // The role name stands unquoted, so PostgreSQL folds it to lower case, while the rule
        // below holds it as given. Pass lower-case names, and a password without a single quote.
        admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN SUPERUSER PASSWORD '%2'").arg(role, password));
        QFile rules(m_folder + QStringLiteral("/data/pg_hba.conf"));
        // A failed QVERIFY returns from this method only: the test is marked as failed, but its
        // function goes on after the call.
        QVERIFY(rules.open(QIODevice::ReadOnly));
        // The old rules have to be in memory before the file is opened again, since Truncate
        // empties it.
        const QByteArray trusted = rules.readAll();
        rules.close();
        QVERIFY(rules.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The server takes the first rule that matches a connection. The new line therefore goes
        // above the old ones; below them, a rule that trusts everyone would match first and no
        // password would be asked.
        rules.write("local all " + role.toUtf8() + " scram-sha-256\n" + trusted);
        // Closing writes out what is still buffered, so the server reads the complete file on the
        // reload.
        rules.close();
        // New logins follow the new rules; connections already open, such as this one, are not
        // checked again.
        admin.exec("SELECT pg_reload_conf()");
    }

private:
    // Must stay the first member: members are initialised in the order of declaration, and
    // m_folder is built from the path of m_parent.
    QTemporaryDir m_parent;
    QString m_folder;
    QString m_script;
};

} // namespace

// Lets both types be columns of a test's data table, for addColumn and QFETCH. The macro has to
// stand outside any namespace and before the tests that use the types.
Q_DECLARE_METATYPE(SharedDatabaseChoice)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestSharedWindow : public QObject {
    Q_OBJECT

private:
    // The database of the running test, named anew by init() for every test function and every
    // data row.
    QString m_database;
    int m_count = 0;
    QTemporaryDir m_home; // the user's configuration folder, and a ~/.pgpass that gives nothing

    // Each call makes a connection of its own that ends with the statement using it. It goes to
    // the postgres database because a database cannot be dropped from a session inside it.
    PgConnection admin() { return PgConnection(connectionTo(QStringLiteral("postgres"))); }
    // Spelled out here and not taken from rememberedChoiceFile(), so that initTestCase() can
    // compare the two.
    QString choiceFile() const { return m_home.filePath(QStringLiteral("config/Vialdex/SharedDatabase.ini")); }
    SharedDatabaseChoice thisDatabase() const
    {
        // Host, port, database and user, in that order. The empty port is left out of the
        // connection text, as aChosenDatabaseIsRememberedUntilOpenLocal() checks.
        return {serverFolder(), QString(), m_database, QStringLiteral("vialdex_admin")};
    }
    QString localCaption() const { return QStringLiteral("Vialdex - (Database Backup Folder Not Defined)"); }
    QString sharedCaption() const
    {
        // The host is a socket folder, which the caption words as "on this computer" without
        // showing the path.
        return localCaption() + QStringLiteral(" - Shared Database %1 on this computer as vialdex_admin").arg(m_database);
    }

private slots:
    void initTestCase()
    {
        // Set before any window is opened, so the tests read and write their remembered choice in
        // the temporary folder and leave the user's own configuration alone. The password file
        // named next does not exist yet, so libpq finds no password there.
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("PGPASSFILE", m_home.filePath(QStringLiteral("pgpass")).toUtf8());
        // When this fails, Qt Test runs none of the test functions, so no test can touch a choice
        // file elsewhere.
        QCOMPARE(rememberedChoiceFile(), choiceFile());
    }
    void init()
    {
        // The process number keeps simultaneous runs on one server apart, the counter the tests
        // within a run: the third test of process 4711 gets vialdex_window_4711_3.
        m_database = QStringLiteral("vialdex_window_%1_%2").arg(QCoreApplication::applicationPid()).arg(++m_count);
        admin().exec(QStringLiteral("CREATE DATABASE %1").arg(m_database));
    }
    void cleanup()
    {
        // FORCE ends sessions still connected to the database; without it the server refuses to
        // drop a database that is in use. This matters most after a failed test.
        admin().exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(m_database));
        // A choice left behind would fill the next test's dialog in place of localhost and 5432,
        // and would break the checks that no file was written. Removing a file that is not there
        // does nothing.
        QFile::remove(choiceFile());
    }

    // The first window on an empty database makes the tables and says so;
    // the second opens beside it without a word. Both captions name it.
    void twoWindowsOpenOneSharedDatabase()
    {
        const QString name = QStringLiteral("%1 on this computer as vialdex_admin").arg(m_database);
        Chemist first(connectionTo(m_database));
        QCOMPARE(first.platform.messages.size(), std::size_t(1));
        QCOMPARE(first.platform.messages[0].text,
                 QStringLiteral("Vialdex made its tables in the empty shared database %1.").arg(name));
        QCOMPARE(first.platform.messages[0].icon, MessageIcon::Information);
        const QString caption = QStringLiteral("Vialdex - (Database Backup Folder Not Defined) - Shared Database ") + name;
        QCOMPARE(first.form->windowTitle(), caption);

        // Opened while the first window is still open. The tables exist by now, so no message may
        // come.
        Chemist second(connectionTo(m_database));
        QVERIFY(second.platform.messages.empty());
        QCOMPARE(second.form->windowTitle(), caption);
    }

    // Both chemists edit the same record; the second Update is refused with
    // the reason, and his text stays in the window.
    void aConflictingEditIsRefusedAndTheTextStays()
    {
        {
            // Seeding through a record set makes the tables before a window opens, so the windows
            // have nothing to announce and the later message checks start from none. The block
            // closes this connection first.
            SharedRecordSet seed(connectionTo(m_database));
            ChemicalRecord acetone;
            acetone[Column::Name] = QStringLiteral("ACETONE");
            QVERIFY(seed.addRecords({acetone}, 1000));
        }
        Chemist first(connectionTo(m_database));
        Chemist second(connectionTo(m_database));

        // Both edits begin before either is stored, and that order makes the conflict: the second
        // chemist's edit rests on the record as it was before the first one's Update. That Update
        // succeeds, so an open edit does not lock the record for others.
        test::trigger(second.form->ui.mnuEdit);
        test::trigger(first.form->ui.mnuEdit);
        setBoxText(first.form->ui.nametxt, QStringLiteral("ACETONE, FIRST"));
        test::trigger(first.form->ui.mnuUpdate);
        QVERIFY(first.platform.messages.empty());

        setBoxText(second.form->ui.nametxt, QStringLiteral("ACETONE, SECOND"));
        test::trigger(second.form->ui.mnuUpdate);
        QCOMPARE(second.platform.messages.size(), std::size_t(1));
        QCOMPARE(second.platform.messages[0].text,
                 QStringLiteral("The record was not saved.\n\nSomeone else changed this record after you began to "
                                "edit it, so your change was not stored. Your values are still on the screen; the "
                                "record as it now is shows when you cancel the change.\n\nWhat you typed is still "
                                "in the window. Choose Update to try again, or empty the Chemical Name and choose "
                                "Update to give the record up."));
        QCOMPARE(second.platform.messages[0].icon, MessageIcon::Critical);
        QCOMPARE(boxText(second.form->ui.nametxt), QStringLiteral("ACETONE, SECOND"));

        // Reads with a fresh connection, so the check sees what the database holds and not what
        // either window shows. The record set stands on its first record, here the only one.
        SharedRecordSet check(connectionTo(m_database));
        QCOMPARE(check.value(Column::Name), QStringLiteral("ACETONE, FIRST"));
    }

    // The three items, with their captions, in the Normal mode only: in Edit
    // Data and New Data they are off, and F5 leaves the open change alone.
    void theItemsWorkInTheNormalModeOnly()
    {
        // The loop runs over pointers to the two menu actions, and ui.*mode picks the one for this
        // pass. Each pass needs a new window, because the one before ends with its change still
        // open.
        for (QAction *Form1::Controls::*mode : {&Form1::Controls::mnuEdit, &Form1::Controls::mnuNew}) {
            Chemist chemist({}, {chemical(QStringLiteral("WATER"))});
            const Form1::Controls &ui = chemist.form->ui;
            const QList<QAction *> items{ui.mnuOpenShared, ui.mnuOpenLocal, ui.mnuRefresh};
            QStringList captions;
            for (const QAction *item : items) {
                captions << item->text();
                // Checked before the mode changes too; otherwise items that are off all the time
                // would pass the test.
                QVERIFY(item->isEnabled());
            }
            // The blanks and the F5 are part of the caption's text, so a change in their number
            // fails here.
            QCOMPARE(captions, (QStringList{QStringLiteral("Open S&hared Database…"),
                                            QStringLiteral("Open &Local Database"),
                                            QStringLiteral("Re&fresh                      F5")}));
            test::trigger(ui.*mode);
            for (const QAction *item : items)
                QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
            // A key shortcut works only in the active window, so the window is activated and its
            // box focused before F5 is sent. Without this the key might reach nothing and the test
            // would prove nothing.
            QApplication::setActiveWindow(chemist.form.get());
            ui.nametxt->setFocus();
            setBoxText(ui.nametxt, QStringLiteral("TYPED"));
            QTest::keyClick(ui.nametxt, Qt::Key_F5);
            // An edit mode other than None shows that the change is still open; the text check
            // after it shows that WATER was not loaded over what was typed.
            QVERIFY(chemist.form->Data1().recordset().editMode() != RecordStore::EditMode::None);
            QCOMPARE(chemist.shownName(), QStringLiteral("TYPED"));
        }
    }

    // The window of Open Shared Database: its caption, labels and first
    // values; Open only with a database named; Cancel changes nothing.
    void theOpenSharedDatabaseWindow()
    {
        Chemist chemist({}, {chemical(QStringLiteral("WATER"))});
        // Drops anything said while the window opened, so that the later check concerns the dialog
        // alone.
        chemist.platform.clear();
        QStringList labels;
        QString caption;
        SharedDatabaseChoice shown;
        // Starts as true so that the test fails if the dialog never appears and the function below
        // never runs.
        bool openWithoutDatabase = true;
        test::whenShown<SharedDatabaseDialog>([&](SharedDatabaseDialog &window) {
            caption = window.windowTitle();
            shown = window.choice();
            auto *form = window.findChild<QFormLayout *>();
            // Collected row by row, so the comparison below also fixes the order of the boxes.
            // Each row must have a label.
            for (int row = 0; row < form->rowCount(); ++row)
                labels << qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget())->text();
            // Emptied explicitly, so that the state of Open is tested for an empty database box
            // whatever the dialog filled in.
            box(window, "databasebox")->clear();
            openWithoutDatabase = openButton(window)->isEnabled();
            labels << openButton(window)->text() << window.findChild<QPushButton *>("cancelbtn")->text();
            window.reject();
        });
        test::trigger(chemist.form->ui.mnuOpenShared);

        QCOMPARE(caption, QStringLiteral("Open Shared Database"));
        QCOMPARE(labels, (QStringList{QStringLiteral("&Host or socket folder:"), QStringLiteral("&Port:"),
                                      QStringLiteral("&Database:"), QStringLiteral("&User:"), QStringLiteral("&Open"),
                                      QStringLiteral("Cancel")}));
        // The values with nothing remembered; the user comes from the USER environment variable,
        // so the expected value is read from there as well.
        QCOMPARE(shown, (SharedDatabaseChoice{QStringLiteral("localhost"), QStringLiteral("5432"), QString(),
                                              qEnvironmentVariable("USER")}));
        QVERIFY(!openWithoutDatabase);
        QVERIFY(chemist.platform.messages.empty());
        QCOMPARE(chemist.form->windowTitle(), localCaption());
        QCOMPARE(chemist.shownName(), QStringLiteral("WATER"));
        QVERIFY(!QFile::exists(choiceFile()));
    }

    // The chosen database opens in place of the file, is remembered without
    // a password, shows in the next dialog and opens at the next start; Open
    // Local Database goes back to the file and forgets it.
    void aChosenDatabaseIsRememberedUntilOpenLocal()
    {
        Chemist chemist({}, {chemical(QStringLiteral("WATER"))});
        chemist.platform.clear();
        QVERIFY(!chemist.changesLineShown());
        // Taken while the changes line is hidden. The window must grow when the line appears and
        // return to exactly this size when it goes.
        const QSize localSize = chemist.form->size();

        chooseSharedDatabase(*chemist.form, thisDatabase());
        QCOMPARE(chemist.platform.messages.size(), std::size_t(1));
        QCOMPARE(chemist.platform.messages[0].text,
                 QStringLiteral("Vialdex made its tables in the empty shared database %1 on this computer as "
                                "vialdex_admin.")
                     .arg(m_database));
        QCOMPARE(chemist.form->windowTitle(), sharedCaption());
        // The new database is empty, so neither a record nor the name WATER may remain from the
        // file.
        QCOMPARE(chemist.recordCount(), 0);
        QCOMPARE(chemist.shownName(), QString());
        QVERIFY(chemist.changesLineShown());
        QVERIFY(chemist.form->size().height() > localSize.height());
        // What is remembered is the connection text with each value quoted. There is no port
        // setting, because the chosen port was empty.
        QCOMPARE(rememberedSharedDatabase(),
                 QStringLiteral("host='%1' dbname='%2' user='vialdex_admin'").arg(serverFolder(), m_database));

        SharedDatabaseChoice shown;
        // Typing empty values and cancelling tests two things: shown holds the remembered choice,
        // and the cancelled values do not replace it, since the next window still opens the same
        // database.
        chooseSharedDatabase(*chemist.form, {}, false, &shown);
        QCOMPARE(shown, thisDatabase());

        {
            // Stands for the next start of the program: the window gets nothing but the remembered
            // text. It is closed again before the first window goes back to the file.
            Chemist nextStart(rememberedSharedDatabase());
            QCOMPARE(nextStart.form->windowTitle(), sharedCaption());
        }

        chemist.platform.clear();
        test::trigger(chemist.form->ui.mnuOpenLocal);
        QVERIFY(chemist.platform.messages.empty());
        QCOMPARE(chemist.form->windowTitle(), localCaption());
        QCOMPARE(chemist.shownName(), QStringLiteral("WATER"));
        QVERIFY(!chemist.changesLineShown());
        QCOMPARE(chemist.form->size(), localSize);
        QVERIFY(!QFile::exists(choiceFile()));
        // Forgotten means that the file is gone and the connection text is empty, which a window
        // takes as opening the local file.
        QCOMPARE(rememberedSharedDatabase(), QString());
    }

    // A database that cannot be opened is told; the file is open again, and
    // nothing is remembered.
    void aDatabaseThatCannotBeOpenedLeavesTheFileOpen()
    {
        Chemist chemist({}, {chemical(QStringLiteral("WATER"))});
        chemist.platform.clear();
        // The server can be reached but has no such database, so the refusal comes from the server
        // itself and its answer can be checked.
        chooseSharedDatabase(*chemist.form, {serverFolder(), {}, QStringLiteral("no_such_database"),
                                             QStringLiteral("vialdex_admin")});
        QCOMPARE(chemist.platform.messages.size(), std::size_t(1));
        const MessageBoxRequest &told = chemist.platform.messages[0];
        // Only the program's own words are compared in full. The rest is the server's wording,
        // which can vary, so it is merely searched for the database name.
        QVERIFY2(told.text.startsWith(QStringLiteral("The shared database cannot be opened.\n\nThe server answers: ")),
                 qPrintable(told.text));
        QVERIFY2(told.text.contains(QStringLiteral("no_such_database")), qPrintable(told.text));
        QCOMPARE(told.caption, QStringLiteral("Vialdex"));
        QCOMPARE(told.buttons, MessageButtons::Ok);
        QCOMPARE(told.icon, MessageIcon::Critical);
        QCOMPARE(chemist.form->windowTitle(), localCaption());
        QCOMPARE(chemist.shownName(), QStringLiteral("WATER"));
        QVERIFY(!chemist.changesLineShown());
        QVERIFY(!QFile::exists(choiceFile()));
    }

    // Each value goes to libpq quoted: blanks, quotes and backslashes stay
    // in their value and add no setting.
    void theConnectionTextQuotesEveryValue_data()
    {
        QTest::addColumn<SharedDatabaseChoice>("choice");
        QTest::addColumn<QString>("text");
        QTest::newRow("all four") << SharedDatabaseChoice{"db.lab.example", "5433", "lab", "ann"}
                                  << "host='db.lab.example' port='5433' dbname='lab' user='ann'";
        // An empty value adds no setting at all, which leaves the choice to libpq's defaults; an
        // empty quoted value would not say the same thing as clearly.
        QTest::newRow("defaults left out") << SharedDatabaseChoice{"", "", "lab", ""} << "dbname='lab'";
        // Unquoted, the blank would end the database name and make sslmode=disable a setting of
        // its own. Inside the quotes it stays part of the name, and the apostrophe of o'neil gets
        // a backslash.
        QTest::newRow("a setting in a value") << SharedDatabaseChoice{"/run/my pg", "", "lab sslmode=disable", "o'neil"}
                                              << "host='/run/my pg' dbname='lab sslmode=disable' user='o\\'neil'";
        QTest::newRow("backslashes") << SharedDatabaseChoice{"", "", "a\\'b\\", ""} << "dbname='a\\\\\\'b\\\\'";
    }
    void theConnectionTextQuotesEveryValue()
    {
        QFETCH(SharedDatabaseChoice, choice);
        QFETCH(QString, text);
        QCOMPARE(connectionString(choice), text);
    }

    // Another chemist's change is announced at once; F5 reads the records
    // again (count, order, record list) and keeps the record shown.
    void othersChangesAreAnnouncedAndRefreshShowsThem()
    {
        {
            SharedRecordSet seed(connectionTo(m_database));
            QVERIFY(seed.addRecords({chemical(QStringLiteral("ACETONE")), chemical(QStringLiteral("BENZENE"))}, 1000));
        }
        Chemist first(connectionTo(m_database));
        Chemist second(connectionTo(m_database));
        // Moves off the first record, so that keeping the record on refresh can be told from
        // jumping back to the start.
        test::trigger(first.form->ui.mnuNext);
        QCOMPARE(first.shownName(), QStringLiteral("BENZENE"));
        test::trigger(first.form->ui.mnuRecordList);
        auto *list = first.form->findChild<RecordListWindow *>();
        QVERIFY(list);
        QCOMPARE(list->findChild<QTableView *>(QStringLiteral("recordTable"))->model()->rowCount(), 2);
        QCOMPARE(first.changesLine(), QString());

        test::trigger(second.form->ui.mnuNew);
        // The name sorts before the other two, so the later sort must bring this record to the
        // front.
        setBoxText(second.form->ui.nametxt, QStringLiteral("AAA FIRST BY NAME"));
        test::trigger(second.form->ui.mnuUpdate);
        QVERIFY(second.platform.messages.empty());

        // The notice arrives through the event loop at some later moment, so the check is repeated
        // until it holds or times out. The count after it is still 2: the notice alone reads
        // nothing again.
        QTRY_COMPARE(first.changesLine(), kOthersChanged);
        QCOMPARE(first.recordCount(), 2);
        // That something does not happen cannot be waited for with QTRY_COMPARE, which would pass
        // at once. The pause gives a wrong notice time to arrive.
        QTest::qWait(200);
        QCOMPARE(second.changesLine(), QString()); // one's own change is not announced

        QApplication::setActiveWindow(first.form.get());
        first.form->ui.nameoptbtn->setFocus();
        // Activation and focus may take a few events to settle, and F5 sent earlier could miss the
        // window.
        QTRY_COMPARE(QApplication::focusWidget(), first.form->ui.nameoptbtn);
        QTest::keyClick(first.form->ui.nameoptbtn, Qt::Key_F5);
        QCOMPARE(first.recordCount(), 3);
        QCOMPARE(first.shownName(), QStringLiteral("BENZENE"));
        // Still at position 2 although the new name comes first in the alphabet: the refresh keeps
        // the order in use, and the sort below is what moves the new record to the front.
        QCOMPARE(first.form->ui.record2label->text(), QStringLiteral("2"));
        QCOMPARE(first.changesLine(), QString());
        QCOMPARE(list->findChild<QTableView *>(QStringLiteral("recordTable"))->model()->rowCount(), 3);

        test::trigger(first.form->ui.mnuSortAZ);
        QCOMPARE(first.shownName(), QStringLiteral("AAA FIRST BY NAME"));

        // A sort reads the records again too, and so shows what was announced.
        test::trigger(second.form->ui.mnuNew);
        setBoxText(second.form->ui.nametxt, QStringLiteral("AAA SECOND BY NAME"));
        test::trigger(second.form->ui.mnuUpdate);
        // Means something only because the line was checked to be empty after F5; otherwise the
        // first notice would satisfy it at once.
        QTRY_COMPARE(first.changesLine(), kOthersChanged);
        test::trigger(first.form->ui.mnuSortAZ);
        // Two seeded records and two added by the second chemist.
        QCOMPARE(first.recordCount(), 4);
        QCOMPARE(first.changesLine(), QString());
    }

    // The password is asked only when the server wants one and ~/.pgpass
    // does not give it; it shows nowhere and is not remembered.
    void thePasswordIsAskedOnlyWhenNeeded_data()
    {
        QTest::addColumn<bool>("inPasswordFile");
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::addColumn<bool>("opens");
        QTest::newRow("from ~/.pgpass") << true << std::optional<QString>() << true;
        QTest::newRow("typed") << false << std::optional<QString>(QStringLiteral("s3cret pass")) << true;
        // An empty optional stands for a cancelled prompt, a filled one for the text entered. In
        // the row for ~/.pgpass it is not used.
        QTest::newRow("cancelled") << false << std::optional<QString>() << false;
        QTest::newRow("wrong") << false << std::optional<QString>(QStringLiteral("guess")) << false;
    }
    void thePasswordIsAskedOnlyWhenNeeded()
    {
        QFETCH(bool, inPasswordFile);
        QFETCH(std::optional<QString>, typed);
        QFETCH(bool, opens);
        // Must equal the text of the row "typed", which opens only when the two agree.
        const QString password = QStringLiteral("s3cret pass");
        // The login rules are changed here, so the test takes a server of its own and leaves the
        // one used by the other tests as it is.
        OwnServer server;
        server.requirePassword(QStringLiteral("vialdex_chemist"), password);
        PgConnection(server.connection(QStringLiteral("postgres"))).exec("CREATE DATABASE lab");
        const QString passwordFile = m_home.filePath(QStringLiteral("pgpass"));
        if (inPasswordFile) {
            QFile file(passwordFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The fields are host, port, database, user and password; a star matches any host or
            // port.
            file.write(QStringLiteral("*:*:lab:vialdex_chemist:%1\n").arg(password).toUtf8());
            file.close();
            // On Unix, libpq ignores a password file that the group or others can access, and the
            // password would then be asked for.
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        // Removes the password file even when a failed check leaves the function early. If it
        // stayed, the following rows would find the password and never see a prompt.
        const struct RemoveFile {
            QString path;
            ~RemoveFile() { QFile::remove(path); }
        } removeAtEnd{passwordFile};

        Chemist chemist({}, {chemical(QStringLiteral("WATER"))});
        chemist.platform.clear();
        // The prompt comes while the database is being opened, so its answer has to be ready
        // before the dialog is used.
        if (!inPasswordFile)
            chemist.platform.answerPassword(typed);
        chooseSharedDatabase(*chemist.form,
                             {server.folder(), {}, QStringLiteral("lab"), QStringLiteral("vialdex_chemist")});

        if (inPasswordFile) {
            QVERIFY(chemist.platform.passwordPrompts.empty());
        } else {
            // Exactly one prompt in each of these rows: a wrong password is not asked for a second
            // time.
            QCOMPARE(chemist.platform.passwordPrompts.size(), std::size_t(1));
            QCOMPARE(chemist.platform.passwordPrompts[0].caption, QStringLiteral("Vialdex"));
            QCOMPARE(chemist.platform.passwordPrompts[0].prompt,
                     QStringLiteral("The server of the shared database lab on this computer as vialdex_chemist asks "
                                    "for the password."));
        }
        const QString caption =
            localCaption() + QStringLiteral(" - Shared Database lab on this computer as vialdex_chemist");
        QCOMPARE(chemist.form->windowTitle(), opens ? caption : localCaption());
        QCOMPARE(QFile::exists(choiceFile()), opens);
        if (opens) {
            QCOMPARE(chemist.platform.messages.size(), std::size_t(1)); // the tables made
        } else {
            // A cancelled prompt ends like a wrong password: one message with the server's answer,
            // and the file is open again.
            QCOMPARE(chemist.platform.messages.size(), std::size_t(1));
            QVERIFY(chemist.platform.messages[0].text.startsWith(
                QStringLiteral("The shared database cannot be opened.\n\nThe server answers: ")));
            QCOMPARE(chemist.shownName(), QStringLiteral("WATER"));
        }
        for (const MessageBoxRequest &message : chemist.platform.messages)
            QVERIFY(!message.text.contains(password));
        QFile remembered(choiceFile());
        // The file exists only where the database opened; in the other rows there is nothing to
        // search.
        if (remembered.open(QIODevice::ReadOnly))
            QVERIFY(!remembered.readAll().contains(password.toUtf8()));
    }

    // A server that goes away while a record is edited is told once; the
    // typed text stays, and Update stores it once the server is back.
    void aLostServerIsToldOnceAndTheTypedTextStays()
    {
        // Stopped in the middle of the test, which the server shared with the other tests must not
        // be.
        OwnServer server;
        PgConnection(server.connection(QStringLiteral("postgres"))).exec("CREATE DATABASE lab");
        {
            SharedRecordSet seed(server.connection(QStringLiteral("lab")));
            QVERIFY(seed.addRecords({chemical(QStringLiteral("ACETONE"))}, 1000));
        }
        Chemist chemist(server.connection(QStringLiteral("lab")));
        QVERIFY(chemist.changesLineShown());
        test::trigger(chemist.form->ui.mnuEdit);
        setBoxText(chemist.form->ui.nametxt, QStringLiteral("ACETONE, TYPED"));

        QVERIFY(server.run(QStringLiteral("stop")));
        const QString lost = QStringLiteral("The shared database server lab on this computer as vialdex_admin "
                                            "cannot be reached, so this step was not done. The next command tries "
                                            "again.");
        // Two commands fail in a row, and the notice must still come only once for both.
        test::trigger(chemist.form->ui.mnuUpdate);
        test::trigger(chemist.form->ui.mnuUpdate);
        QTest::qWait(50); // the loss is told once the command is over
        QStringList told;
        for (const MessageBoxRequest &message : chemist.platform.messages)
            told << message.text;
        QCOMPARE(told.count(lost), 1);
        QCOMPARE(chemist.platform.messages.back().icon, MessageIcon::Critical);
        QCOMPARE(chemist.shownName(), QStringLiteral("ACETONE, TYPED"));

        // Starts again on the same folder, so the database and its seeded record are still there.
        QVERIFY(server.run(QStringLiteral("start")));
        chemist.platform.clear();
        // The edit begun before the stop is still open; this Update stores it without the window
        // being opened anew.
        test::trigger(chemist.form->ui.mnuUpdate);
        QVERIFY2(chemist.platform.messages.empty(), qPrintable(chemist.platform.messages.front().text));
        QCOMPARE(chemist.shownName(), QStringLiteral("ACETONE, TYPED"));
        // A separate connection shows that the text reached the server. It then plays the other
        // user, whose new record must be announced to the window.
        SharedRecordSet other(server.connection(QStringLiteral("lab")));
        QCOMPARE(other.value(Column::Name), QStringLiteral("ACETONE, TYPED"));

        other.AddNew(); // announced again on the connection made anew
        other.setValue(Column::Name, QStringLiteral("BENZENE"));
        other.Update();
        QTRY_COMPARE(chemist.changesLine(), kOthersChanged);
    }
};

// Makes the application object and runs the private slots as tests. The moc file has to be
// included after it because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestSharedWindow)
#include "test_shared_window.moc"
