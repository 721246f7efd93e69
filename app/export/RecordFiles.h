#pragma once

#include "app/export/WorkbookExport.h"

#include <QString>
#include <QStringList>

namespace vialdex {

// The text exports of the whole table.
enum class RecordFileFormat {
    Csv, // RFC 4180, UTF-8: a header row of the twenty column names, CR LF
    Sd, // an SD file: one molecule per record
};

struct RecordFileOutcome {
    ExportOutcome outcome = ExportOutcome::Written;
    // The records of an SD file written without a structure, their SMILES
    // code being empty or unreadable: "record 3, \"Water\"".
    QStringList withoutStructure;
};

// Exports every record of the feed to a file of the format, written beside
// its place and moved there when complete (replacing a file there). In an SD
// file each record is a molecule drawn from its SMILES code (none where the
// code cannot be read), titled with its name, and every field that holds a
// value is a data item under its column name, the SMILES code and the name
// included, so that importing the file gives the records back unchanged
// (the SD format keeps line breaks as LF, and no empty line inside a value:
// such a line is written as one blank).
// Throws ExportError; the file at the path is then as it was.
RecordFileOutcome exportRecordFile(const QString &path, RecordFileFormat format, const RecordFeed &feed,
                                   const ExportProgress &progress = {});

// A field as RFC 4180 writes it: in double quotes, its quotes doubled, when
// it holds a comma, a quote or a line break.
QString csvField(const QString &text);

} // namespace vialdex
