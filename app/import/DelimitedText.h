#pragma once

#include "app/import/ImportTable.h"

#include <QByteArray>
#include <QChar>
#include <QString>

namespace vialdex {

// Reads delimited text as RFC 4180 writes it: UTF-8 with or without a byte
// order mark, fields separated by the separator, a field in double quotes
// holding separators, line breaks and doubled quotes, lines ending in LF or
// CR LF. The first row names the columns. Throws ImportError on text that
// is not UTF-8 or a quote left open.
ImportTable readDelimitedText(const QByteArray &bytes, QChar separator);

// The separator of a file: a tab for ".tsv" and ".tab" files, and for any
// other whose first line holds tabs but no commas; otherwise a comma.
QChar separatorOf(const QString &fileName, const QByteArray &bytes);

// Reads a CSV or TSV file whole. Throws ImportError naming the file.
ImportTable readDelimitedFile(const QString &fileName);

} // namespace vialdex
