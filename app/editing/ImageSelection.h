#pragma once

namespace vialdex {

class Form1;

// The image selection command (browsebtn, "Select Image"), available while a
// record is edited or entered: the user picks the structure picture in a
// file dialog opened on the "Structures" folder of the program folder. The
// chosen path goes into Text8, to be stored with the record by the Update
// command, and the picture is shown at once. Any file is taken; one that is
// not a readable picture leaves the picture box empty.
void selectStructureImage(Form1 &form);

} // namespace vialdex
