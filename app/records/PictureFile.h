#pragma once

#include <QByteArray>
#include <QString>

namespace vialdex {

// The largest picture file that is read.
inline constexpr qint64 kMaxPictureFileBytes = 50 * 1024 * 1024;

// The bytes of the picture file at path. Only a regular file is read, and
// only up to kMaxPictureFileBytes: opening a named pipe would wait for ever,
// and a device would be read without end. Throws std::runtime_error for
// anything else, as for a file that cannot be read.
QByteArray readPictureFile(const QString &path);

} // namespace vialdex
