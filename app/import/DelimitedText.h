#pragma once

#include "app/import/ImportTable.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

#include <memory>

namespace vialdex {

// Splits delimited text as RFC 4180 writes it into rows of fields, piece by
// piece: fields separated by the separator, a field in double quotes
// holding separators, line breaks and doubled quotes, lines ending in LF or
// CR LF. A quote opens a quoted field only at the start of a field.
class DelimitedParser {
public:
    explicit DelimitedParser(QChar separator) : m_separator(separator) {}

    // The text that follows what was given before; each row that ends in it
    // goes to rows.
    void feed(QStringView text, RowBatch &rows);
    // The end of the text: its last row, when no line end follows it. Throws
    // ImportError on a quote left open.
    void finish(RowBatch &rows);

private:
    void endField();
    void endRow(RowBatch &rows);
    void addPlainRun(QStringView text, qsizetype &i);

    QChar m_separator;
    QStringList m_row;
    QString m_field;
    bool m_quoted = false;
    bool m_fieldStarted = false;
    bool m_quoteAtEnd = false; // a quote ended the last piece inside a quoted field
    bool m_crAtEnd = false;    // a CR ended the last piece outside a quoted field
};

// Reads delimited text whole, as a file of that content: UTF-8 with or
// without a byte order mark, the first row naming the columns. Throws
// ImportError on text that is not UTF-8 or a quote left open.
ImportTable readDelimitedText(const QByteArray &bytes, QChar separator);

// The separator of a file: a tab for ".tsv" and ".tab" files, and for any
// other whose first line holds tabs but no commas; otherwise a comma.
QChar separatorOf(const QString &fileName, const QByteArray &bytes);

// Opens a CSV or TSV file for import: its header and first rows are read.
// Throws ImportError naming the file.
std::unique_ptr<ImportSource> openDelimitedFile(const QString &fileName);

} // namespace vialdex
