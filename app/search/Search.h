#pragma once

namespace vialdex {

class Form1;

// The search command: makes current the first record, in the present order,
// whose value in the field chosen with the eight option buttons equals the
// text of searchtxt (letter case and trailing blanks not significant).
// Without a match it says so and the record that was current stays. In the
// New Data mode the new record is given up first (after asking, when the
// user typed into it) and the search leaves the window in Normal mode.
void searchRecords(Form1 &form);

} // namespace vialdex
