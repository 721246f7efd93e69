#pragma once

namespace vialdex {

class Form1;

// View > Record List (Ctrl+L): shows the record list window of the main
// window, made on first use, and brings it to the front. The list follows
// the main window's records; choosing a row moves the main window to it,
// except while a record is open in New Data or Edit Data mode.
void showRecordList(Form1 &form);

// Gives the main window's structure picture the context menu item "Find
// Similar Structures": the record list opens searching for the structures
// similar to the shown record's SMILES code, that record first.
void addFindSimilarStructures(Form1 &form);

} // namespace vialdex
