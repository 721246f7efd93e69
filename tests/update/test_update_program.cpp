// The Update program: the process lookup of TerminateApp, and the real
// program (its test build, which carries the tests' key) ending its own
// folder's main program and starting the installer only when it verifies,
// exactly the bytes it verified.
//
// The programs that stand in for running ones are started inside folders of
// these tests, so nothing else on the machine is ever ended; a program of
// the same name in another folder is started beside them to show that it is
// left alone.
#include "platform/Platform.h"
#include "tests/support/Files.h"
#include "tests/update/TestKey.h"
#include "update/TerminateApp.h"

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

// Where a stand-in runs: "here/" + name in the folder under test,
// "elsewhere/" + name in another folder, "here/sub/" + name in a folder
// inside the one under test.
const QString kHere = QStringLiteral("here/");
const QString kElsewhere = QStringLiteral("elsewhere/");
const QString kSubFolder = QStringLiteral("here/sub/");

// Programs that stand in for running ones: copies of sleep under the names
// asked for, so that their executable bears that name in that folder. The
// ones started are ended when the test is over.
class RunningPrograms {
public:
    explicit RunningPrograms(QString here) : m_here(std::move(here)) {}

    ~RunningPrograms()
    {
        for (const auto &process : m_processes) {
            process->kill();
            process->waitForFinished();
        }
    }

    // place is a name with one of the prefixes above.
    QProcess *start(const QString &place)
    {
        const QString path = pathOf(place);
        QDir().mkpath(QFileInfo(path).path());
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

    std::vector<QProcess *> start(const QStringList &places)
    {
        std::vector<QProcess *> started;
        for (const QString &place : places)
            started.push_back(start(place));
        return started;
    }

private:
    QString pathOf(const QString &place) const
    {
        if (place.startsWith(kElsewhere))
            return m_elsewhere.filePath(place.mid(kElsewhere.size()));
        return QDir(m_here).filePath(place.mid(kHere.size()));
    }

    QString m_here;
    QTemporaryDir m_elsewhere;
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

// The lowest process id among the chosen ones: the first in the list.
ProcessId firstOf(const std::vector<QProcess *> &started, const QList<int> &chosen)
{
    ProcessId first = 0;
    for (const int index : chosen) {
        const ProcessId id = idOf(started[std::size_t(index)]);
        first = first == 0 ? id : std::min(first, id);
    }
    return first;
}

} // namespace

class TestUpdateProgram : public QObject {
    Q_OBJECT
private:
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
        // An installer that leaves a mark, the word given, when it runs.
        QByteArray installerScript(const QByteArray &mark = "started") const
        {
            return "#!/bin/sh\necho " + mark + " > '" + QFile::encodeName(marker()) + "'\n";
        }
        void placeSignedInstaller() const
        {
            const QByteArray script = installerScript();
            writeFileBytes(installer(), script);
            writeFileBytes(installer() + QStringLiteral(".sig"), test::testSignature(script));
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

private slots:
    void findProcessIdByExeName_data()
    {
        QTest::addColumn<QStringList>("runningPlaces");
        QTest::addColumn<QList<int>>("matching"); // indexes into runningPlaces
        const QString here = kHere + kMainProgram;
        const QString elsewhere = kElsewhere + kMainProgram;
        QTest::newRow("the same name") << QStringList{here} << QList<int>{0};
        QTest::newRow("other letter case") << QStringList{kHere + kMainProgram.toUpper()} << QList<int>{0};
        QTest::newRow("a name ending with it") << QStringList{kHere + QStringLiteral("Other") + kMainProgram}
                                               << QList<int>{};
        QTest::newRow("a name going on after it") << QStringList{here + QStringLiteral("2")} << QList<int>{};
        QTest::newRow("first of two") << QStringList{here, here} << QList<int>{0, 1};
        QTest::newRow("among others")
            << QStringList{kHere + QStringLiteral("Other") + kMainProgram, here + QStringLiteral("2"), here}
            << QList<int>{2};
        QTest::newRow("none running") << QStringList{} << QList<int>{};
        QTest::newRow("only in another folder") << QStringList{elsewhere} << QList<int>{};
        QTest::newRow("another folder's started first") << QStringList{elsewhere, here} << QList<int>{1};
        QTest::newRow("in a folder inside it") << QStringList{kSubFolder + kMainProgram} << QList<int>{};
    }
    void findProcessIdByExeName()
    {
        QFETCH(QStringList, runningPlaces);
        QFETCH(QList<int>, matching);
        QTemporaryDir folder;
        RunningPrograms programs(folder.path());
        const std::vector<QProcess *> started = programs.start(runningPlaces);

        QCOMPARE(FindProcessIdByExeName(folder.path(), kMainProgram), firstOf(started, matching));
    }

    // The folder is compared as the system resolves it: a link to the
    // program folder names the same programs.
    void folderThroughLink()
    {
        QTemporaryDir folder;
        QTemporaryDir links;
        const QString link = links.filePath(QStringLiteral("program"));
        QVERIFY(QFile::link(folder.path(), link));
        RunningPrograms programs(folder.path());
        const QProcess *main = programs.start(kHere + kMainProgram);

        QCOMPARE(FindProcessIdByExeName(link, kMainProgram), idOf(main));
        QCOMPARE(FindProcessIdByExeName(links.filePath(QStringLiteral("missing")), kMainProgram), ProcessId(0));
    }

    // Only the first one is ended, each call ends one more, and nothing of
    // another folder or name is ever ended.
    void terminateProcessByExeName()
    {
        QTemporaryDir folder;
        RunningPrograms programs(folder.path());
        QProcess *a = programs.start(kHere + kMainProgram);
        QProcess *b = programs.start(kHere + kMainProgram);
        QProcess *otherName = programs.start(kHere + QStringLiteral("Other") + kMainProgram);
        QProcess *otherFolder = programs.start(kElsewhere + kMainProgram);
        QProcess *first = idOf(a) < idOf(b) ? a : b;
        QProcess *second = first == a ? b : a;

        QVERIFY(TerminateProcessByExeName(folder.path(), kMainProgram));
        QVERIFY(first->waitForFinished(10000));
        QVERIFY(running(second));

        QVERIFY(TerminateProcessByExeName(folder.path(), kMainProgram));
        QVERIFY(second->waitForFinished(10000));
        QVERIFY(!TerminateProcessByExeName(folder.path(), kMainProgram));
        QVERIFY(running(otherName));
        QVERIFY(running(otherFolder));
    }

    void endsMainProgramAndStartsInstaller_data()
    {
        QTest::addColumn<QStringList>("runningPlaces");
        QTest::addColumn<QList<int>>("ended"); // indexes into runningPlaces
        const QString here = kHere + kMainProgram;
        const QString elsewhere = kElsewhere + kMainProgram;
        QTest::newRow("the main program beside look-alikes")
            << QStringList{here, kHere + QStringLiteral("OtherVialdexVersion"),
                           kHere + QStringLiteral("VialdexVersion2")}
            << QList<int>{0};
        QTest::newRow("two main programs: only the first") << QStringList{here, here} << QList<int>{0};
        QTest::newRow("other letter case") << QStringList{kHere + QStringLiteral("VIALDEXVERSION")} << QList<int>{0};
        QTest::newRow("another folder's main program, started first, is left alone")
            << QStringList{elsewhere, here} << QList<int>{1};
        QTest::newRow("only another folder's main program running") << QStringList{elsewhere} << QList<int>{};
        QTest::newRow("none running") << QStringList{} << QList<int>{};
    }
    void endsMainProgramAndStartsInstaller()
    {
        QFETCH(QStringList, runningPlaces);
        QFETCH(QList<int>, ended);
        UpdateRun run;
        RunningPrograms programs(run.folder.path());
        std::vector<QProcess *> started = programs.start(runningPlaces);
        // Two of the same place: the one of the lower process id comes first.
        if (runningPlaces.size() == 2 && runningPlaces.at(0) == runningPlaces.at(1)
            && idOf(started[1]) < idOf(started[0]))
            std::swap(started[0], started[1]);
        run.placeSignedInstaller();

        runUpdate(run);

        QCOMPARE(run.exitCode, 0);
        for (std::size_t i = 0; i < started.size(); ++i) {
            const QString &place = runningPlaces.at(qsizetype(i));
            if (ended.contains(int(i)))
                QVERIFY2(started[i]->waitForFinished(10000), qPrintable(place));
            else
                QVERIFY2(running(started[i]), qPrintable(place));
        }
        QTRY_COMPARE(fileBytes(run.marker()), QByteArray("started\n"));
        QVERIFY(run.messages().isEmpty());
    }

    // A file put in the installer's place after Update read and checked it
    // never runs: the bytes that were checked do.
    void swappedInstallerNeverRuns()
    {
        UpdateRun run;
        run.placeSignedInstaller();
        const QByteArray swapped = run.installerScript("swapped");
        writeFileBytes(run.folder.filePath(QStringLiteral("swap-in")), swapped);
        QFile::setPermissions(run.folder.filePath(QStringLiteral("swap-in")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        runUpdate(run);

        QCOMPARE(run.exitCode, 0);
        QCOMPARE(fileBytes(run.installer()), swapped); // the swap took place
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
        UpdateRun run;
        RunningPrograms programs(run.folder.path());
        QProcess *main = programs.start(kHere + kMainProgram);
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
        QVERIFY(main->waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestUpdateProgram)
#include "test_update_program.moc"
