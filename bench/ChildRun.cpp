/*
 * Starts a program with posix_spawn, waits for it, and reads its times and peak memory from what
 * wait4 reports for that child.
 */
#include "bench/ChildRun.h"

#include <QByteArray>
#include <QFile>

#include <chrono>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace vialdex::bench {

Measured runMeasured(const QString &program, const QStringList &arguments)
{
    std::vector<QByteArray> storage{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        storage.push_back(argument.toUtf8());
    // Points into storage, which must be complete by now and outlive the spawn; the null pointer
    // ends the list.
    std::vector<char *> argv;
    for (QByteArray &argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // A program that cannot be started gives zeros with ok false. The path is not searched for in
    // PATH.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return {};
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Measured measured;
    measured.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Linux reports ru_maxrss in kilobytes: 204800 becomes 200.
    measured.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const auto seconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    measured.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    measured.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return measured;
}

} // namespace vialdex::bench
