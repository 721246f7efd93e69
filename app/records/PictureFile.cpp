#include "PictureFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace vialdex {

namespace {

bool isReadablePictureFile(const struct stat &info)
{
    return S_ISREG(info.st_mode) && info.st_size <= kMaxPictureFileBytes;
}

[[noreturn]] void cannotRead(const QString &path)
{
    throw std::runtime_error("not a picture file that can be read: " + path.toStdString());
}

} // namespace

// The file is looked at before it is opened, so that a pipe is never
// opened, and again once open, since it may have been replaced in between;
// O_NONBLOCK keeps that open from waiting on a pipe put there meanwhile.
QByteArray readPictureFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (name.isEmpty() || ::stat(name.constData(), &info) != 0 || !isReadablePictureFile(info))
        cannotRead(path);
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        cannotRead(path);
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        cannotRead(path);
    }
    if (::fstat(descriptor, &info) != 0 || !isReadablePictureFile(info))
        cannotRead(path);
    const QByteArray bytes = file.read(kMaxPictureFileBytes + 1);
    if (bytes.size() > kMaxPictureFileBytes)
        cannotRead(path); // grew while it was read
    return bytes;
}

} // namespace vialdex
