#pragma once

namespace vialdex {

class Form1;

// The three window modes of the main window. A mode is not kept anywhere
// but in the controls: each function sets every row of its column of the
// mode table (which controls are locked, enabled, coloured and shown), except
// the close button of the window, which the commands switch as their first
// step (see CloseButton.h).

// Normal, as the Update command leaves it: entry fields locked and white,
// every command available but Update and Select Image, "Normal" shown. The
// texts of Text1 and Text2 are left to the link-host refresh.
void setNormalMode(Form1 &form);

// Edit Data: entry fields open for typing in light yellow, the search box
// locked, every way of leaving the record closed, "Edit Data" shown. The
// full links in Text1 and Text2 are the Edit command's own step.
void setEditDataMode(Form1 &form);

// New Data: as Edit Data, but the search box and button and Select Database
// stay as they were; Text1 and Text2 emptied, "New Data" shown and the
// caption set to "Vialdex".
void setNewDataMode(Form1 &form);

// True in the New Data mode, told by the mode label shown.
bool isNewDataMode(const Form1 &form);

} // namespace vialdex
