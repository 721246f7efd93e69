#pragma once

namespace vialdex {

class Form1;

// Gives every control of the main window that a screen reader reads a
// name: each record box the text of its caption label (which becomes the
// label's buddy) and its tooltip as description, the boxes without a caption
// their tooltip, the search box, the link host boxes, the buttons their
// captions and the structure picture the caption above it.
void nameControlsForScreenReaders(Form1 &form);

} // namespace vialdex
