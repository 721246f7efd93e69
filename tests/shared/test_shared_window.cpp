// The main window on a shared database of the tests' private server
// (tests/support/pg_server.sh): two windows as two chemists on one database.

#include "app/MainWindow.h"
#include "app/records/Form1.h"
#include "app/records/RecordsFolder.h"
#include "app/shared/PgConnection.h"
#include "app/shared/SharedRecordSet.h"
#include "platform/ScriptedPlatform.h"
#include "platform/TextBoxes.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/WindowTest.h"

#include <QAction>
#include <QtTest>

using namespace vialdex;

namespace {

QString serverFolder()
{
    return qEnvironmentVariable("VIALDEX_TEST_PG_DIR");
}

QString connectionTo(const QString &database)
{
    return QStringLiteral("host=%1 dbname=%2 user=vialdex_admin").arg(serverFolder(), database);
}

// One chemist: a program folder of his own, the scripted platform, and the
// main window opened on the shared database.
struct Chemist {
    test::ProgramFolder folder;
    ScriptedPlatform platform;
    std::unique_ptr<Form1> form;

    explicit Chemist(const QString &conninfo)
        : form(openMainWindow(folder.path(), RecordsFolder{folder.path(), false, {}}, platform, conninfo))
    {
    }
};

} // namespace

class TestSharedWindow : public QObject {
    Q_OBJECT

private:
    QString m_database;
    int m_count = 0;

    PgConnection admin() { return PgConnection(connectionTo(QStringLiteral("postgres"))); }

private slots:
    void init()
    {
        m_database = QStringLiteral("vialdex_window_%1_%2").arg(QCoreApplication::applicationPid()).arg(++m_count);
        admin().exec(QStringLiteral("CREATE DATABASE %1").arg(m_database));
    }
    void cleanup() { admin().exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(m_database)); }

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

        Chemist second(connectionTo(m_database));
        QVERIFY(second.platform.messages.empty());
        QCOMPARE(second.form->windowTitle(), caption);
    }

    // Both chemists edit the same record; the second Update is refused with
    // the reason, and his text stays in the window.
    void aConflictingEditIsRefusedAndTheTextStays()
    {
        {
            SharedRecordSet seed(connectionTo(m_database));
            ChemicalRecord acetone;
            acetone[Column::Name] = QStringLiteral("ACETONE");
            QVERIFY(seed.addRecords({acetone}, 1000));
        }
        Chemist first(connectionTo(m_database));
        Chemist second(connectionTo(m_database));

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

        SharedRecordSet check(connectionTo(m_database));
        QCOMPARE(check.value(Column::Name), QStringLiteral("ACETONE, FIRST"));
    }
};

QTEST_MAIN(TestSharedWindow)
#include "test_shared_window.moc"
