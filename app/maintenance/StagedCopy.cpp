#include "app/maintenance/StagedCopy.h"

#include "app/records/store/DatabaseCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace vialdex {

namespace {

// Progress is told after each step of this many bytes.
constexpr qint64 kStep = 8 << 20;


QString shown(const QString &path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Names the folder, not the hidden temporary file, which the user never
// sees.
FileCopyError notWritten(const QString &source, const QString &copy)
{
    const QString reason = systemError(); // before anything else sets errno
    const QString folder = shown(QFileInfo(copy).absolutePath());
    if (source.isEmpty()) // written by the program, not copied from a file
        return FileCopyError(
            QCoreApplication::translate("vialdex::StagedCopy", "The file cannot be written in the folder \"%1\": %2")
                .arg(folder, reason));
    return FileCopyError(QCoreApplication::translate("vialdex::StagedCopy",
                                                     "The copy of \"%1\" cannot be written in the folder \"%2\": %3")
                             .arg(shown(source), folder, reason));
}

// One step of the copy, of at most count bytes: in the kernel where the
// file systems allow it (as cp does), otherwise through a buffer. The bytes
// copied; 0 at the end of the source.
qint64 copyStep(int from, int to, qint64 count, QByteArray &buffer)
{
    const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, static_cast<size_t>(count), 0);
    if (copied >= 0)
        return copied;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return -1;
    buffer.resize(std::min<qint64>(count, 1 << 20));
    const ssize_t read = ::read(from, buffer.data(), static_cast<size_t>(buffer.size()));
    if (read <= 0)
        return read;
    for (ssize_t written = 0; written < read;) {
        const ssize_t step = ::write(to, buffer.constData() + written, static_cast<size_t>(read - written));
        if (step < 0)
            return -1;
        written += step;
    }
    return read;
}

// The copy may be read and written by whoever may do so with the source: a
// temporary file is made for its owner alone.
void keepPermissions(const QFile &source, const QFile &target)
{
    struct stat status {};
    if (::fstat(source.handle(), &status) == 0)
        ::fchmod(target.handle(), status.st_mode & 0777);
}

// A database taken into use stays readable and writable for its owner, the
// program, whatever the source allowed.
void keepDatabasePermissions(const QString &source, const QFile &target)
{
    struct stat status {};
    if (::stat(QFile::encodeName(source).constData(), &status) == 0)
        ::fchmod(target.handle(), (status.st_mode & 0777) | S_IRUSR | S_IWUSR);
}

void copyDatabase(const QString &source, const QFile &target, const CopyProgress &progress)
{
    if (!copyCommittedDatabase(source, target.fileName(), progress))
        throw FileCopyError(QCoreApplication::translate("vialdex::StagedCopy", "The copy was cancelled."));
    keepDatabasePermissions(source, target);
}

// Copies the bytes of source into the open file, reporting progress.
void copyBytes(QFile &source, QFile &target, const CopyProgress &progress)
{
    const qint64 total = source.size();
    QByteArray buffer;
    for (qint64 done = 0;;) {
        const qint64 copied = copyStep(source.handle(), target.handle(), kStep, buffer);
        if (copied < 0)
            throw notWritten(source.fileName(), target.fileName());
        if (copied == 0)
            return;
        done += copied;
        if (progress && !progress(done, total))
            throw FileCopyError(QCoreApplication::translate("vialdex::StagedCopy", "The copy was cancelled."));
    }
}

} // namespace

StagedCopy::StagedCopy(const QString &source, const QString &folder, const CopyProgress &progress, Content content)
{
    if (!QFileInfo(source).isFile())
        throw FileCopyError(
            QCoreApplication::translate("vialdex::StagedCopy", "The file \"%1\" cannot be read: it is not a file")
                .arg(shown(source)));
    // SQLite opens a database itself: a second descriptor of the file, once
    // closed, would end SQLite's locks on it.
    QFile input(source);
    if (content == Content::Bytes && !input.open(QIODevice::ReadOnly))
        throw FileCopyError(QCoreApplication::translate("vialdex::StagedCopy", "The file \"%1\" cannot be read: %2")
                                .arg(shown(source), input.errorString()));
    stage(folder, source, [&](QFile &output) {
        if (content == Content::Bytes) {
            keepPermissions(input, output);
            copyBytes(input, output, progress);
        } else {
            copyDatabase(source, output, progress);
        }
    });
}

StagedCopy::StagedCopy(const QString &folder, const FileWriter &write)
{
    stage(folder, QString(), [&](QFile &output) {
        if (!write(output.fileName()))
            throw FileCopyError(QCoreApplication::translate("vialdex::StagedCopy", "The copy was cancelled."));
    });
}

void StagedCopy::stage(const QString &folder, const QString &source, const std::function<void(QFile &)> &fill)
{
    if (!QFileInfo(folder).isDir())
        throw FileCopyError(
            QCoreApplication::translate("vialdex::StagedCopy", "The folder \"%1\" does not exist.").arg(shown(folder)));
    QTemporaryFile output(stagedCopyTemplate(folder));
    if (!output.open())
        throw FileCopyError(
            QCoreApplication::translate("vialdex::StagedCopy", "No file can be written in the folder \"%1\": %2")
                .arg(shown(folder), output.errorString()));
    m_hold.emplace(output.fileName());
    fill(output);
    if (!output.flush() || !syncFile(output.handle()))
        throw notWritten(source, output.fileName());
    output.setAutoRemove(false);
    m_path = output.fileName();
}

StagedCopy::~StagedCopy()
{
    if (!m_moved)
        QFile::remove(m_path);
}

void StagedCopy::moveTo(const QString &destination, Existing existing)
{
    if (!moveIntoPlace(m_path, destination, existing)) {
        if (existing == Existing::Replace)
            throw FileCopyError(
                QCoreApplication::translate("vialdex::StagedCopy", "The file \"%1\" cannot be replaced: %2")
                    .arg(shown(destination), systemError()));
        if (errno == EEXIST)
            throw FileCopyError(QCoreApplication::translate("vialdex::StagedCopy", "A file \"%1\" is there already.")
                                    .arg(shown(destination)));
        throw FileCopyError(QCoreApplication::translate("vialdex::StagedCopy", "The file \"%1\" cannot be written: %2")
                                .arg(shown(destination), systemError()));
    }
    m_moved = true;
    m_hold.reset();
}

} // namespace vialdex
