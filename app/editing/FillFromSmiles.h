#pragma once

namespace vialdex {

class Form1;

// Fill from SMILES, the last item of the Record menu, available while a
// record is edited or entered. From the record's SMILES code it fills the
// molecular formula (Hill order) and weight (two decimals), and saves the
// structure drawn from it as a GIF picture in the folder Structures of the
// program folder, named after the chemical and never over another file,
// which becomes the record's Image ("Structures/benzene.gif") and is shown.
// It stores nothing: the Update command stores the record, as after any
// change. A code that gives nothing is told in a message and changes
// nothing; a picture that cannot be saved is told after the formula and
// weight are filled.
void fillFromSmiles(Form1 &form);

} // namespace vialdex
