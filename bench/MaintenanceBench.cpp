/*
 * Times the program's own copying of a database file beside the plain tools cp and sync. The cp
 * medians are taken first because the later reports pass them along as the figure to compare with.
 * Then come the staged backup copy, the copy read through SQLite alone, and the whole sequence of
 * copy, open, check and replace.
 */
#include "bench/MaintenanceBench.h"

#include "app/maintenance/StagedCopy.h"
#include "app/records/store/RecordSet.h"
#include "bench/Timing.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace vialdex::bench {

namespace {

void runOrFail(const QString &program, const QStringList &arguments)
{
    // QProcess::execute returns a negative value when the program cannot start or crashes, so
    // those cases end the benchmark too.
    if (QProcess::execute(program, arguments) != 0)
        qFatal("%s failed", qPrintable(program));
}

} // namespace

void measureMaintenance(const QString &file, const std::function<void(const QString &, double, double)> &report)
{
    QDir work(QFileInfo(file).absolutePath() + QStringLiteral("/maintenance-bench"));
    // A failed command ends the process before the cleanup at the end, so a folder left from such
    // a run is removed here first.
    work.removeRecursively();
    work.mkpath(QStringLiteral("."));
    const QString copy = work.filePath(QStringLiteral("copy.mdb"));
    const auto clear = [&](int) { QFile::remove(copy); };
    constexpr int runs = 3;

    const double cp = medianMs(runs, [&](int) { runOrFail(QStringLiteral("cp"), {file, copy}); }, clear);
    const double cpSync = medianMs(runs, [&](int) {
        runOrFail(QStringLiteral("cp"), {file, copy});
        runOrFail(QStringLiteral("sync"), {copy});
    }, clear);
    report(QStringLiteral("cp of the database file"), cp, -1);
    report(QStringLiteral("cp and sync of the database file"), cpSync, -1);

    const double backup = medianMs(runs, [&](int) {
        StagedCopy staged(file, work.path());
        staged.moveTo(copy, StagedCopy::Existing::Keep);
    }, clear);
    report(QStringLiteral("backup copy (synced, kept apart until whole), against cp"), backup, cp);
    report(QStringLiteral("backup copy, against cp and sync"), backup, cpSync);

    // Without a moveTo, this figure holds the copy but not the putting in place.
    const double readThrough = medianMs(runs, [&](int) {
        const StagedCopy staged(file, work.path(), {}, StagedCopy::Content::CommittedDatabase);
    });
    report(QStringLiteral("Select Database's copy alone, read through SQLite, against cp"), readThrough, cp);

    const QString database = work.filePath(QStringLiteral("Vialdex.mdb"));
    runOrFail(QStringLiteral("cp"), {file, database});
    // No clearing is needed: the cp above gives the first run a Vialdex.mdb to replace, and each
    // later run replaces the one before. The record set is closed before the file it has open is
    // moved.
    const double select = medianMs(runs, [&](int) {
        StagedCopy staged(file, work.path(), {}, StagedCopy::Content::CommittedDatabase);
        RecordSet candidate(staged.path());
        candidate.checkIntegrity();
        candidate.Close();
        staged.moveTo(database, StagedCopy::Existing::Replace);
    });
    report(QStringLiteral("Select Database: read through SQLite, open, quick check, replace; against cp"), select, cp);
    report(QStringLiteral("Select Database, against cp and sync"), select, cpSync);
    work.removeRecursively();
}

} // namespace vialdex::bench
