#pragma once

#include <QPixmap>
#include <QString>

namespace vialdex {

// The largest picture file that is read.
inline constexpr qint64 kMaxPictureFileBytes = 50 * 1024 * 1024;

// The picture in the file at path. Only a regular file is read, and only up
// to kMaxPictureFileBytes: opening a named pipe would wait for ever, and a
// device would be read without end. A picture read before comes from Qt's
// pixmap cache while its file keeps its size and time. Throws
// std::runtime_error for anything that gives no picture.
QPixmap readPicture(const QString &path);

} // namespace vialdex
