#pragma once

#include "app/records/store/ChemicalRecord.h"

#include <QString>

#include <functional>

namespace vialdex {

// Called for every record in table order; returns false to stop.
using RecordVisitor = std::function<bool(const ChemicalRecord &)>;
// Calls the visitor for every record of the table in table order; returns
// false when the visitor stopped it early.
using RecordFeed = std::function<bool(const RecordVisitor &)>;
// Told how many records are done, every kProgressStep records and after the
// last; returns false to cancel the export.
using ExportProgress = std::function<bool(qint64 done)>;

enum class WorkbookFormat {
    Xls, // Excel 97-2003 workbook: a new file, or a sheet added to an existing one
    Xlsx, // Excel workbook: always a new file
};

enum class ExportOutcome {
    Written,
    SheetAlreadyPresent, // the workbook has a sheet "WorkSheet1" and is left as it was
    Cancelled, // the progress callback said stop: no file was written or changed
};

// The worksheet the export writes.
inline constexpr char kExportSheetName[] = "WorkSheet1";
// The records that fit below the header row of one sheet of each format.
inline constexpr qint64 kMaxXlsRecords = 65535;
inline constexpr qint64 kMaxXlsxRecords = 1048575;
inline constexpr qint64 kProgressStep = 1000;

// Exports the whole table as the sheet "WorkSheet1": a header row of the
// twenty column names, then one row per record in the feed's order, every
// non-empty value as a text cell. An Excel 97-2003 workbook at the path gets
// the sheet added after its own sheets; any other file there is left alone.
// The file is written beside its place and moved there when complete.
// Throws ExportError, with a message ready to show, when the export fails;
// the file at the path is then as it was.
ExportOutcome exportWorkbook(const QString &path, WorkbookFormat format, qint64 recordCount,
                             const RecordFeed &feed, const ExportProgress &progress = {});

} // namespace vialdex
