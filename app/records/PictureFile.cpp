#include "app/records/PictureFile.h"

#include <QFile>
#include <QPixmapCache>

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

QString cacheKey(const QString &path, const struct stat &info)
{
    return QStringLiteral("vialdex-picture:%1:%2:%3:%4.%5")
        .arg(path)
        .arg(info.st_ino)
        .arg(info.st_size)
        .arg(info.st_mtim.tv_sec)
        .arg(info.st_mtim.tv_nsec);
}

// The file was looked at before it is opened, so that a pipe is never
// opened; it is looked at again once open, since it may have been replaced
// in between, and O_NONBLOCK keeps that open from waiting on a pipe.
QByteArray readRegularFile(const QByteArray &name, const QString &path)
{
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        cannotRead(path);
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        cannotRead(path);
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !isReadablePictureFile(info))
        cannotRead(path);
    const QByteArray bytes = file.read(kMaxPictureFileBytes + 1);
    if (bytes.size() > kMaxPictureFileBytes)
        cannotRead(path); // grew while it was read
    return bytes;
}

} // namespace

QPixmap readPicture(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (name.isEmpty() || ::stat(name.constData(), &info) != 0 || !isReadablePictureFile(info))
        cannotRead(path);
    const QString key = cacheKey(path, info);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    if (!picture.loadFromData(readRegularFile(name, path)))
        cannotRead(path);
    QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace vialdex
