#pragma once

namespace vialdex {

class Form1;

// Connects the editing commands of the main window: New, Edit, Update and
// Delete of the Record menu, and the Select Image button.
void connectEditing(Form1 &form);

} // namespace vialdex
