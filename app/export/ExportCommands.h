#pragma once

namespace vialdex {

class Form1;

// The export and print commands of the main window, available in the Normal
// mode. Each disables browsebtn first and asks for its file or printer in a
// dialog of its own; Cancel, an empty name or a name of one blank writes
// nothing. A failure is told in a message and leaves the chosen file as it
// was.

// File > Database > Export > Single Record (mnuExportSingle): appends the
// block of the record that the bound boxes show to the text file the user
// names (created when missing). No message on success.
void exportSingleRecord(Form1 &form);

// File > Database > Export > Entire Database (mnuExportDatabase): every
// record of DATA1, in the table's order whatever the window's sort, into the
// sheet "WorkSheet1" of the workbook the user names: an Excel 97-2003
// workbook when the name ends in ".xls", an Excel workbook when it ends in
// ".xlsx", CSV text for ".csv", an SD file for ".sdf" (see RecordFiles.h),
// otherwise as the filter entry the user chose. The records are read
// through the window's record set, whose order and current record stay as
// they are. The work shows its progress and may be cancelled, which leaves
// no file. The end is told: how many records were written, or that the
// workbook already has the sheet and was left as it was.
void exportEntireDatabase(Form1 &form);

// File > Print (mnuPrint): the print dialog, then the record that the bound
// boxes show and the structure picture on screen, on the printer the user
// chose. Cancel prints nothing.
void printShownRecord(Form1 &form);

} // namespace vialdex
