#include "bench/SqliteShell.h"

#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <vector>

namespace vialdex::bench {

namespace {

// Wall time of one shell run of the statement, repeated, in milliseconds;
// -1 when the shell fails.
double shellRunMs(const QString &file, const QString &statement, int repeats)
{
    QString script = QStringLiteral(".output /dev/null\n");
    for (int i = 0; i < repeats; ++i)
        script += statement + QStringLiteral(";\n");
    QProcess shell;
    QElapsedTimer timer;
    timer.start();
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), file});
    shell.write(script.toUtf8());
    shell.closeWriteChannel();
    if (!shell.waitForFinished(600000) || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        return -1;
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

bool runInShell(const QString &file, const QString &statement)
{
    return shellRunMs(file, statement, 1) >= 0;
}

// The shell's start-up is taken out by timing a run of trivial statements
// beside each run of the real one; the statement is repeated until a run
// takes long enough to measure.
double shellMedianMs(const QString &file, const QString &statement, int runs)
{
    int repeats = 1;
    const double single = shellRunMs(file, statement, 1) - shellRunMs(file, QStringLiteral("SELECT 1"), 1);
    if (single < 0)
        return -1;
    if (single < 100)
        repeats = std::clamp(static_cast<int>(100 / std::max(single, 0.5)), 1, 200);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double real = shellRunMs(file, statement, repeats);
        const double baseline = shellRunMs(file, QStringLiteral("SELECT 1"), repeats);
        if (real < 0 || baseline < 0)
            return -1;
        times.push_back(std::max(real - baseline, 0.0) / repeats);
    }
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
    return times[times.size() / 2];
}

} // namespace vialdex::bench
