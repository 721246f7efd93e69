#pragma once

namespace vialdex {

class Form1;

// The New command (mnuNew): a fresh blank record, open for typing in the New
// Data mode, numbered one past the last record. A change still open in the
// record set is dropped. Nothing is stored until the Update command.
void newRecord(Form1 &form);

// The Edit command (mnuEdit): the current record opened for change in the
// Edit Data mode, with its full links in Text1 and Text2. On an empty table
// the window enters Edit Data all the same, with nothing to store.
void editRecord(Form1 &form);

} // namespace vialdex
