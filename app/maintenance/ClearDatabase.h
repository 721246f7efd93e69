#pragma once

namespace vialdex {

class Form1;

// The Clear Database command (mnuClearDB, carried out by the hidden button
// cleardbbtn): after a strong warning every record of the table is deleted
// in one transaction, and the window shows the empty table. A delete that
// fails is reported and every record stays.
void clearDatabase(Form1 &form);

} // namespace vialdex
