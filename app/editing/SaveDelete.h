#pragma once

namespace vialdex {

class Form1;

// The Update command (mnuUpdate): the record that New or Edit opened is
// stored, with the links typed into Text1 and Text2, and the window goes
// back to the Normal mode. A record without a name is given up (with a
// message) and the first record shown; over the record limit nothing is
// stored. A store that fails in the database, or that has no database to go
// to, is reported and the window stays in its editing mode with everything
// typed, for another try; the file keeps what it held. When nothing was
// open for change (Edit on an empty table), the user is told and the boxes
// show the current record again. The first record stored into an empty
// table is shown.
void updateRecord(Form1 &form);

// Before a search in the New Data mode, which moves off the new record:
// when the user typed into it, he is asked whether to give it up; false when
// he keeps it (nothing changes). Otherwise the new record is given up, the
// window is in Normal mode on the record that was current before New, and
// the search text stays for the search.
bool giveUpNewRecord(Form1 &form);

// The Delete command (mnuDelete): after the user confirms, the current
// record is removed for good and the next record (or the new last one) is
// shown. A delete that fails in the database is reported and the record
// stays shown.
void deleteRecord(Form1 &form);

} // namespace vialdex
