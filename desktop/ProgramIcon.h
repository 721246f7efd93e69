#pragma once

#include <QIcon>
#include <QImage>

namespace vialdex {

// The program's icon: a white conical flask on a blue tile, drawn at any
// size. The About window shows it, every window of the program carries it,
// and the build writes the PNG sizes of the desktop's icon theme from it
// (vialdex.svg is the same drawing for the scalable size).
QImage programIconImage(int size);

// The icon at the sizes a desktop asks a window for.
QIcon programWindowIcon();

} // namespace vialdex
