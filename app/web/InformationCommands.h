#pragma once

#include <QString>

namespace vialdex {

class Form1;

// The Version History command (mnuVersion): VialdexVersionHistory.txt of the
// program folder in the desktop's text editor, without waiting for it. A
// missing file, or a desktop that opens no editor, is told in a message.
void showVersionHistory(Form1 &form);

// The Exit command (mnuExit, Esc): closes the main window and then every
// other window of the program, shown or hidden, so that nothing keeps the
// process alive; it ends once the main window, its last shown window, is
// closed. No question is asked.
void exitProgram(Form1 &form);

} // namespace vialdex
