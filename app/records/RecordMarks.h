#pragma once

class QIcon;

namespace vialdex {

class Form1;

// The quiet amber dot that marks a box whose value deserves a second look.
QIcon amberMark();

// Marks on the shown record: a CAS or EC number whose check digit is wrong,
// and a name or CAS number that another record holds too. Each mark's
// tooltip says why, naming the other record by its place in the present
// order and its name. Nothing is stopped or changed. While a new record is
// filled in, and when nothing is shown, the marks are hidden; during Edit
// they stay as the stored record gave them. They follow every move and every
// change stored.
void installRecordMarks(Form1 &form);

} // namespace vialdex
