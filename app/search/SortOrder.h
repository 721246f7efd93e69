#pragma once

namespace vialdex {

class Form1;

// The two sort commands: the record set re-opened in ascending or descending
// order of the chemical name (letter case not significant), its first record
// current, and the order label that names the order shown. Records added or
// renamed afterwards keep their place until the next sort.
void sortAtoZ(Form1 &form);
void sortZtoA(Form1 &form);

} // namespace vialdex
