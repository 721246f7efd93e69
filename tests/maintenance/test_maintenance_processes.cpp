// Backup and Select Database with the real programs: the window of this
// test is the old instance; Restart and the new VialdexVersion run as real
// processes from a temporary program folder. The new instance takes its
// screenshot and ends by itself, which shows that it came up on the
// database.
#include "app/maintenance/StagedCopy.h"
#include "app/records/Form1.h"
#include "app/records/store/RecordSet.h"
#include "tests/support/Files.h"
#include "tests/support/WindowTest.h"

#include <QAction>
#include <QDirIterator>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <unistd.h>

using namespace vialdex;
using namespace vialdex::test;

namespace {

// The processes running a program file, found by their executables.
QList<qint64> processesRunning(const QString &program)
{
    const QString wanted = QFileInfo(program).canonicalFilePath();
    QList<qint64> found;
    QDirIterator entries(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QString pid = QFileInfo(entries.next()).fileName();
        bool numeric = false;
        const qint64 id = pid.toLongLong(&numeric);
        if (numeric && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == wanted)
            found << id;
    }
    return found;
}

QString shellCount(const QString &database)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {database, QStringLiteral("SELECT group_concat(Name) FROM DATA1")});
    shell.waitForFinished(30000);
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
}

// Run as a child: stages a copy of a database into a folder as Select
// Database does, says so, and waits to be killed before it could rename it.
int stageAndWait(const QString &source, const QString &folder)
{
    StagedCopy copy(source, folder, {}, StagedCopy::Content::CommittedDatabase);
    std::printf("staged\n");
    std::fflush(stdout);
    ::pause();
    return 0;
}

} // namespace

class TestMaintenanceProcesses : public WindowTest {
    Q_OBJECT

    QString program(const char *name) const { return m_folder->filePath(QString::fromLatin1(name)); }
    QString backupFolder() const { return m_folder->filePath(QStringLiteral("BackupVialdex")); }
    QString screenshot() const { return m_folder->filePath(QStringLiteral("new-instance.png")); }

    void layOutProgramFolder(const std::vector<ChemicalRecord> &records)
    {
        for (const char *name : {"VialdexVersion", "Restart"})
            QVERIFY(QFile::copy(QDir(QStringLiteral(VIALDEX_PROGRAM_DIR)).filePath(QString::fromLatin1(name)),
                                program(name)));
        QVERIFY(QDir().mkpath(backupFolder()));
        m_folder->writeFile(QStringLiteral("sc-folder.txt"), backupFolder().toUtf8() + "\r\n");
        m_folder->writeDatabase(records);
    }

    // The new instance came up on its program folder, took its picture and
    // ended; Restart ended too. A second instance would be left waiting on
    // its message that the database is in use.
    void verifyOneNewInstanceRan()
    {
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(screenshot()).size() > 0, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(processesRunning(program("VialdexVersion")).isEmpty(), 10000);
        QVERIFY(processesRunning(program("Restart")).isEmpty());
    }

private slots:
    void init()
    {
        newFolder();
        m_platform.startProgramsForReal = true;
        // Inherited by Restart and the new instance, which saves its window
        // as a picture and ends.
        qputenv("VIALDEX_SCREENSHOT", screenshot().toLocal8Bit());
    }
    void cleanup()
    {
        for (qint64 id : processesRunning(program("VialdexVersion")))
            ::kill(static_cast<pid_t>(id), SIGKILL);
        qunsetenv("VIALDEX_SCREENSHOT");
        closeWindow();
    }

    void backupRestartsTheProgramOnTheSameRecords()
    {
        layOutProgramFolder({record(QStringLiteral("ACETONE")), record(QStringLiteral("WATER"))});
        Form1 &form = open();
        form.show();
        m_platform.answerMessage(MessageResult::Yes);
        trigger(form.ui.mnuBackup);
        QVERIFY(!form.isVisible());
        closeWindow(); // the old instance ends

        verifyOneNewInstanceRan();
        const QStringList backups = QDir(backupFolder()).entryList(QDir::Files);
        QCOMPARE(backups.size(), 1);
        QCOMPARE(shellCount(QDir(backupFolder()).filePath(backups.front())), QStringLiteral("ACETONE,WATER"));
        QCOMPARE(shellCount(m_folder->databasePath()), QStringLiteral("ACETONE,WATER"));
    }

    void selectDatabaseRestartsOnTheBackup()
    {
        layOutProgramFolder({record(QStringLiteral("CHANGED SINCE"))});
        const QString backup = QDir(backupFolder()).filePath(QStringLiteral("Vialdex010125-120000.mdb"));
        {
            ProgramFolder older;
            older.writeDatabase({record(QStringLiteral("BENZENE")), record(QStringLiteral("TOLUENE"))});
            QVERIFY(QFile::copy(older.databasePath(), backup));
        }
        Form1 &form = open();
        form.show();
        m_platform.answerFileDialog(backup);
        trigger(form.ui.mnuSelectBackup);
        QVERIFY(!form.isVisible());
        closeWindow();

        verifyOneNewInstanceRan();
        QCOMPARE(shellCount(m_folder->databasePath()), QStringLiteral("BENZENE,TOLUENE"));
    }

    // Killed after the chosen file was copied into the program folder but
    // before it was renamed over the database: the old database is whole,
    // and the next start removes the copy left behind.
    void killedBeforeTheRenameLeavesTheOldDatabase()
    {
        m_folder->writeDatabase({record(QStringLiteral("KEPT"))});
        const QByteArray before = fileBytes(m_folder->databasePath());
        ProgramFolder other;
        other.writeDatabase({record(QStringLiteral("CHOSEN"))});

        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--stage-and-wait"), other.databasePath(), m_folder->path()});
        QVERIFY(child.waitForReadyRead(30000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("staged"));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(30000));

        QCOMPARE(fileBytes(m_folder->databasePath()), before);
        {
            RecordSet set(m_folder->databasePath());
            QCOMPARE(set.value(Column::Name), QStringLiteral("KEPT"));
        }
        const auto copiesLeft = [this] {
            return QDir(m_folder->path()).entryList({QStringLiteral(".vialdex-copy-*")}, QDir::Files | QDir::Hidden);
        };
        QCOMPARE(copiesLeft().size(), 1);
        open();
        QCOMPARE(copiesLeft(), QStringList());
    }
};

int main(int argc, char *argv[])
{
    if (argc == 4 && QByteArray(argv[1]) == "--stage-and-wait")
        return stageAndWait(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QApplication app(argc, argv);
    TestMaintenanceProcesses test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_maintenance_processes.moc"
