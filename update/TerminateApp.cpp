#include "update/TerminateApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// The path of the process's executable as the system resolved it when the
// program started; empty when it cannot be read.
std::filesystem::path executablePath(ProcessId id)
{
    std::error_code error;
    std::filesystem::path target = std::filesystem::read_symlink("/proc/" + std::to_string(id) + "/exe", error);
    if (error)
        return {};
    return target;
}

QString decoded(const std::filesystem::path &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

} // namespace

ProcessId FindProcessIdByExeName(const QString &folder, const QString &name)
{
    // The system gives an executable's path with every link resolved, so
    // the folder is compared in that form too.
    const QString resolvedFolder = QFileInfo(folder).canonicalFilePath();
    if (resolvedFolder.isEmpty())
        return 0;
    for (const ProcessId id : runningProcessIds()) {
        const std::filesystem::path executable = executablePath(id);
        if (!executable.empty() && decoded(executable.parent_path()) == resolvedFolder
            && decoded(executable.filename()).compare(name, Qt::CaseInsensitive) == 0)
            return id;
    }
    return 0;
}

bool TerminateProcessByExeName(const QString &folder, const QString &name)
{
    const ProcessId id = FindProcessIdByExeName(folder, name);
    return id != 0 && ::kill(static_cast<pid_t>(id), SIGTERM) == 0;
}

} // namespace vialdex
