#pragma once

namespace vialdex {

class Form1;

// File > Database > Import... (mnuImport), in the Normal mode: the file
// chosen in the open dialog (CSV, TSV or SD), the mapping window, a check of
// every row with the problems window when a row has one, then every chosen
// row stored in one transaction. Each long step shows its progress with
// Cancel; a cancel, a failure or a file that would pass the record limit
// leaves the database as it was, and a failure is told. Afterwards the
// window shows the first imported record.
void importRecords(Form1 &form);

} // namespace vialdex
