#pragma once

#include <QString>

namespace vialdex {

class Form1;

// The image selection command (browsebtn, "Select Image"), available while a
// record is edited or entered: the user picks the structure picture in a
// file dialog opened on the "Structures" folder of the program folder. The
// chosen path (see imagePathToStore) goes into Text8, to be stored with the
// record by the Update command, and the picture is shown at once. Any file
// is taken; one that is not a readable picture leaves the picture box empty.
void selectStructureImage(Form1 &form);

// The Image value stored for a chosen picture file: a file inside the
// program folder is named relative to it (as "Structures/benzene.gif"), so
// that the record keeps working when the program folder moves; a file
// elsewhere keeps its absolute path.
QString imagePathToStore(const QString &chosenFile, const QString &programFolder);

} // namespace vialdex
