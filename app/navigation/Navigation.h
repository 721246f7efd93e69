#pragma once

namespace vialdex {

class Form1;

// The four navigation commands, run by the buttons firstbtn, lastbtn,
// nextbtn and previousbtn, the View menu items of the same names and the
// arrow keys. Each puts the window back into its Normal presentation (boxes
// locked, image selection off, search text cleared), makes the record-limit
// check, moves the cursor and refreshes what the boxes do not show. They
// never wrap: at either end the cursor stays and the caption says where.
// A step that fails is skipped.
void firstRecord(Form1 &form);
void lastRecord(Form1 &form);
void nextRecord(Form1 &form);
void previousRecord(Form1 &form);

// Moves to the record at a place of the present order (chosen elsewhere,
// such as in the record list) as Next moves: the same presentation, checks
// and refreshes, the caption "Vialdex".
void moveToPosition(Form1 &form, int position);

} // namespace vialdex
