// The Update program: the process lookup of TerminateApp, and the real
// program (its test build, which carries the tests' key) ending the main
// program and starting the installer only when it verifies.
#include "support/Files.h"
#include "TestKey.h"

#include "TerminateApp.h"

#include "Platform.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace vialdex;
using namespace vialdex::test;

namespace {

const QString kMainProgram = QStringLiteral("VialdexVersion");

// Programs that stand in for running ones: copies of sleep under the names
// asked for, so that their executable bears that name.
class RunningPrograms {
public:
    ~RunningPrograms()
    {
        for (const auto &process : m_processes) {
            process->kill();
            process->waitForFinished();
        }
    }

    QProcess *start(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        if (!QFile::exists(path)) {
            const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
            if (!QFile::copy(sleep, path))
                qFatal("cannot copy %s", qPrintable(sleep));
            QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        }
        auto process = std::make_unique<QProcess>();
        process->start(path, {QStringLiteral("120")});
        if (!process->waitForStarted())
            qFatal("cannot start %s", qPrintable(path));
        m_processes.push_back(std::move(process));
        return m_processes.back().get();
    }

private:
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

ProcessId idOf(const QProcess *process)
{
    return ProcessId(process->processId());
}

bool running(const QProcess *process)
{
    return process->state() == QProcess::Running;
}

} // namespace

class TestUpdateProgram : public QObject {
    Q_OBJECT
private:
    // A name that no other program on this machine bears, for the lookup
    // tests, which run beside other programs.
    const QString m_name = QStringLiteral("VxTarget%1").arg(QCoreApplication::applicationPid());

    // Runs the Update test build in a program folder of its own, with the
    // installer (and its signature, where given) in place.
    struct UpdateRun {
        QTemporaryDir folder;
        int exitCode = -1;
        QString installer() const { return folder.filePath(QStringLiteral("VialdexNew")); }
        QString marker() const { return folder.filePath(QStringLiteral("installer-ran")); }
        QList<QJsonObject> messages() const
        {
            QList<QJsonObject> all;
            for (const QByteArray &line : fileBytes(folder.filePath(QStringLiteral("messages.jsonl"))).split('\n'))
                if (!line.isEmpty())
                    all << QJsonDocument::fromJson(line).object();
            return all;
        }
        // An installer that leaves a mark when it runs.
        QByteArray installerScript() const
        {
            return "#!/bin/sh\necho started > '" + QFile::encodeName(marker()) + "'\n";
        }
    };

    void runUpdate(UpdateRun &run)
    {
        const QString update = run.folder.filePath(QStringLiteral("Update"));
        QVERIFY(QFile::copy(QStringLiteral(VIALDEX_UPDATE_TEST_BUILD), update));
        QProcess process;
        process.start(update, {});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        run.exitCode = process.exitCode();
    }

    // Update ends the first main program of the whole machine. These tests
    // start their own first, and run only while no other one is running
    // before it.
    static void requireFirstMainProgram(const std::vector<const QProcess *> &ours)
    {
        ProcessId first = 0;
        for (const QProcess *process : ours)
            if (process->program().section(QLatin1Char('/'), -1).compare(kMainProgram, Qt::CaseInsensitive) == 0)
                first = first == 0 ? idOf(process) : std::min(first, idOf(process));
        if (FindProcessIdByExeName(kMainProgram) != first)
            QSKIP("another VialdexVersion is running on this machine");
    }

private slots:
    void findProcessIdByExeName_data()
    {
        QTest::addColumn<QStringList>("runningNames");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("matching"); // indexes into runningNames
        const QString n = m_name;
        QTest::newRow("the same name") << QStringList{n} << n << QList<int>{0};
        QTest::newRow("other letter case") << QStringList{n.toUpper()} << n << QList<int>{0};
        QTest::newRow("a name ending with it") << QStringList{QStringLiteral("Other") + n} << n << QList<int>{};
        QTest::newRow("a name going on after it") << QStringList{n + QStringLiteral("2")} << n << QList<int>{};
        QTest::newRow("first of two") << QStringList{n, n} << n << QList<int>{0, 1};
        QTest::newRow("among others")
            << QStringList{QStringLiteral("Other") + n, n + QStringLiteral("2"), n} << n << QList<int>{2};
        QTest::newRow("none running") << QStringList{} << n << QList<int>{};
    }
    void findProcessIdByExeName()
    {
        QFETCH(QStringList, runningNames);
        QFETCH(QString, name);
        QFETCH(QList<int>, matching);
        RunningPrograms programs;
        std::vector<QProcess *> started;
        for (const QString &runningName : runningNames)
            started.push_back(programs.start(runningName));
        ProcessId expected = 0;
        for (const int index : matching)
            expected = expected == 0 ? idOf(started[std::size_t(index)]) : std::min(expected, idOf(started[std::size_t(index)]));

        QCOMPARE(FindProcessIdByExeName(name), expected);
    }

    // Only the first one is ended, and each call ends one more.
    void terminateProcessByExeName()
    {
        RunningPrograms programs;
        QProcess *a = programs.start(m_name);
        QProcess *b = programs.start(m_name);
        QProcess *other = programs.start(QStringLiteral("Other") + m_name);
        QProcess *first = idOf(a) < idOf(b) ? a : b;
        QProcess *second = first == a ? b : a;

        QVERIFY(TerminateProcessByExeName(m_name));
        QVERIFY(first->waitForFinished(10000));
        QVERIFY(running(second));

        QVERIFY(TerminateProcessByExeName(m_name));
        QVERIFY(second->waitForFinished(10000));
        QVERIFY(!TerminateProcessByExeName(m_name));
        QVERIFY(running(other));
    }

    void endsMainProgramAndStartsInstaller_data()
    {
        QTest::addColumn<QStringList>("runningNames");
        QTest::addColumn<QList<bool>>("ended");
        QTest::newRow("the main program beside look-alikes")
            << QStringList{kMainProgram, QStringLiteral("OtherVialdexVersion"), QStringLiteral("VialdexVersion2")}
            << QList<bool>{true, false, false};
        QTest::newRow("two main programs: only the first")
            << QStringList{kMainProgram, kMainProgram} << QList<bool>{true, false};
        QTest::newRow("other letter case") << QStringList{QStringLiteral("VIALDEXVERSION")} << QList<bool>{true};
    }
    void endsMainProgramAndStartsInstaller()
    {
        QFETCH(QStringList, runningNames);
        QFETCH(QList<bool>, ended);
        RunningPrograms programs;
        std::vector<const QProcess *> started;
        for (const QString &name : runningNames)
            started.push_back(programs.start(name));
        // Two of the same name: the one of the lower process id comes first.
        if (runningNames.size() == 2 && runningNames.at(0) == runningNames.at(1) && idOf(started[1]) < idOf(started[0]))
            std::swap(started[0], started[1]);
        requireFirstMainProgram(started);
        UpdateRun run;
        const QByteArray installer = run.installerScript();
        writeFileBytes(run.installer(), installer);
        writeFileBytes(run.installer() + QStringLiteral(".sig"), test::testSignature(installer));

        runUpdate(run);

        QCOMPARE(run.exitCode, 0);
        for (std::size_t i = 0; i < started.size(); ++i) {
            auto *process = const_cast<QProcess *>(started[i]);
            if (ended.at(qsizetype(i)))
                QVERIFY2(process->waitForFinished(10000), qPrintable(runningNames.at(qsizetype(i))));
            else
                QVERIFY2(running(process), qPrintable(runningNames.at(qsizetype(i))));
        }
        QTRY_COMPARE(fileBytes(run.marker()), QByteArray("started\n"));
        QVERIFY(run.messages().isEmpty());
    }

    void refusesInstaller_data()
    {
        QTest::addColumn<bool>("installerPresent");
        QTest::addColumn<int>("signatureKind"); // 0 none, 1 of the installer, 2 of other content
        QTest::addColumn<QString>("message");   // %1: the installer's path
        const QString notSigned = QStringLiteral(
            "The downloaded update does not bear a valid signature of the publisher. It was not started.");
        QTest::newRow("tampered installer") << true << 2 << notSigned;
        QTest::newRow("signature missing") << true << 0 << notSigned;
        QTest::newRow("no installer") << false << 0 << QStringLiteral("No downloaded update was found at %1.");
    }
    void refusesInstaller()
    {
        QFETCH(bool, installerPresent);
        QFETCH(int, signatureKind);
        QFETCH(QString, message);
        RunningPrograms programs;
        const QProcess *main = programs.start(kMainProgram);
        requireFirstMainProgram({main});
        UpdateRun run;
        const QByteArray installer = run.installerScript();
        if (installerPresent)
            writeFileBytes(run.installer(), installer);
        if (signatureKind != 0)
            writeFileBytes(run.installer() + QStringLiteral(".sig"),
                      test::testSignature(signatureKind == 1 ? installer : installer + "# changed\n"));

        runUpdate(run);

        QCOMPARE(run.exitCode, 1);
        const QList<QJsonObject> messages = run.messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].value(QStringLiteral("text")).toString(),
                 message.contains(QLatin1String("%1")) ? message.arg(run.installer()) : message);
        QCOMPARE(messages[0].value(QStringLiteral("caption")).toString(), QString());
        QCOMPARE(messages[0].value(QStringLiteral("shownCaption")).toString(), QStringLiteral("Update"));
        QCOMPARE(messages[0].value(QStringLiteral("buttons")).toInt(), int(MessageButtons::Ok));
        QCOMPARE(messages[0].value(QStringLiteral("icon")).toInt(), int(MessageIcon::Critical));
        QVERIFY(!QFile::exists(run.marker()));
        if (installerPresent)
            QVERIFY(!(QFile::permissions(run.installer()) & (QFile::ExeOwner | QFile::ExeUser)));
        // The main program is ended all the same.
        QVERIFY(const_cast<QProcess *>(main)->waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestUpdateProgram)
#include "test_update_program.moc"
