// The Restart program: it starts the main program of its own folder, never
// one found on the PATH, and ends.
#include "platform/ScriptedPlatform.h"
#include "restart/RestartProgram.h"
#include "tests/support/Files.h"
#include "tests/support/Messages.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::test;

namespace {

// A stand-in main program: a script that adds its name to a marker file.
void writeStandIn(const QString &path, const QString &marker, const QByteArray &name)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write("#!/bin/sh\necho " + name + " >> '" + QFile::encodeName(marker) + "'\n");
    file.close();
    // A newly created file has no execute permission, and without it the script could not be
    // started.
    file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// Makes each start fail: the call still goes through the base class, but its result is dropped and
// false is returned, so the caller has to take its failure path.
class NoStartPlatform : public ScriptedPlatform {
public:
    bool startProgram(const QString &path) override
    {
        ScriptedPlatform::startProgram(path);
        return false;
    }
};

} // namespace

class TestRestartProgram : public QObject {
    Q_OBJECT
private slots:
    void startsMainProgramOfItsFolder()
    {
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        const QString marker = folder.filePath(QStringLiteral("started"));
        writeStandIn(folder.filePath(QStringLiteral("VialdexVersion")), marker, "program-folder");
        // A decoy on the PATH, which is also the working folder.
        writeStandIn(elsewhere.filePath(QStringLiteral("VialdexVersion")), marker, "decoy");
        const QString restart = folder.filePath(QStringLiteral("Restart"));
        QVERIFY(QFile::copy(QStringLiteral(VIALDEX_RESTART), restart));

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The decoy's folder goes in front of the inherited PATH, so a lookup by bare name would
        // find the decoy first.
        environment.insert(QStringLiteral("PATH"),
                           elsewhere.path() + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(elsewhere.path());
        process.start(restart, {});
        QVERIFY(process.waitForFinished(60000));

        // The exit code means something only after a normal exit, so the status is compared first.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QTRY_COMPARE(fileBytes(marker), QByteArray("program-folder\n"));
    }

    void startsByFullPath()
    {
        ScriptedPlatform platform;
        QCOMPARE(restartMainProgram(platform, QStringLiteral("/opt/vialdex")), 0);
        QCOMPARE(platform.startedPrograms, QStringList{QStringLiteral("/opt/vialdex/VialdexVersion")});
        QVERIFY(platform.messages.empty());
    }

    void failedStartIsTold()
    {
        NoStartPlatform platform;
        QCOMPARE(restartMainProgram(platform, QStringLiteral("/opt/vialdex")), 1);
        QCOMPARE(platform.messages.size(), std::size_t(1));
        test::verifyMessage(
            platform.messages.front(),
            QStringLiteral("Vialdex could not be started again: /opt/vialdex/VialdexVersion cannot be run."), QString(),
            MessageButtons::Ok, MessageIcon::Critical);
    }
};

QTEST_GUILESS_MAIN(TestRestartProgram)
#include "test_restart_program.moc"
