#include "TerminateApp.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include <signal.h>
#include <sys/types.h>

namespace vialdex {

namespace {

std::vector<ProcessId> runningProcessIds()
{
    std::vector<ProcessId> ids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const ProcessId id = entry.toInt(&ok);
        if (ok && id > 0)
            ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The file name of the process's executable; empty when it cannot be read.
QString executableName(ProcessId id)
{
    std::error_code error;
    const std::filesystem::path target =
        std::filesystem::read_symlink("/proc/" + std::to_string(id) + "/exe", error);
    if (error)
        return {};
    return QFile::decodeName(QByteArray::fromStdString(target.filename().string()));
}

} // namespace

ProcessId FindProcessIdByExeName(const QString &name)
{
    for (const ProcessId id : runningProcessIds()) {
        const QString executable = executableName(id);
        if (!executable.isEmpty() && executable.compare(name, Qt::CaseInsensitive) == 0)
            return id;
    }
    return 0;
}

bool TerminateProcessByExeName(const QString &name)
{
    const ProcessId id = FindProcessIdByExeName(name);
    return id != 0 && ::kill(static_cast<pid_t>(id), SIGTERM) == 0;
}

} // namespace vialdex
