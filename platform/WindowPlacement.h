#pragma once

#include <QRect>

#include <functional>

class QWidget;

namespace vialdex {

// The frame of a top-level window, title bar included, as the window manager
// has it now.
QRect currentFrame(const QWidget &window);

// Moves a top-level window so that its frame, title bar included, is centred
// on area, halves rounded toward zero; a window taller than area keeps its
// title bar inside it. The frame counts as large as it is known: a window
// manager adds its part only once the window is on screen.
void centreFrameOn(QWidget &window, const QRect &area);

// Centres the window on area() again once it is on screen with the frame
// that the window manager gave it, and then no more: the user may move it.
// Call before the window is shown.
void centreAgainWhenFramed(QWidget &window, std::function<QRect()> area);

// Centres a top-level window on its whole screen, frame included: now, and
// again once the window manager has framed it. Call before it is shown.
void centreOnScreen(QWidget &window);

} // namespace vialdex
