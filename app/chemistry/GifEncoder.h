#pragma once

#include <QByteArray>
#include <QImage>

namespace vialdex::chemistry {

// The picture as a GIF89a file (Qt reads GIF but does not write it). A GIF
// holds at most 256 colours: the picture's colours are mapped to a fixed
// palette of 40 greys and the 216 colours of the 6x6x6 cube, which keeps a
// drawn structure (black and a few atom colours on white, with their
// anti-aliased edges) close to the original and makes equal pictures give
// equal files. Throws std::runtime_error when giflib fails, or for an
// empty picture.
QByteArray encodeGif(const QImage &picture);

} // namespace vialdex::chemistry
