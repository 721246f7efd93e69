#pragma once

#include <QtGlobal>

class QWidget;

namespace vialdex {

// Disables (enable false) or re-enables the title-bar close button of a
// top-level window. While it is disabled the frame shows no close button and
// a close request from the frame or the window manager is refused; the
// program itself can still close the window. The window keeps its place on
// the screen and stays shown.
//
// Result: -1 when window is not a top-level window (or nullptr), 0 when done
// or when the close button is already in the requested state, so repeated
// calls are harmless.
qint16 SwitchCloseButton(QWidget *window, bool enable);

} // namespace vialdex
