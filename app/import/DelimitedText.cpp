/*
 * Reads CSV and TSV text piece by piece into a header and rows of cells. Each piece passes through
 * Utf8Pieces, DelimitedParser and RowShaper in that order, and the first two carry state across
 * piece borders, so pieces must be fed in file order and finish() called on both after the last.
 * DelimitedFile runs this chain twice: on opening for the separator and a preview, and in
 * readRows() from the start again, handing out batches. readDelimitedText() runs it once over
 * bytes already in memory.
 */
#include "app/import/DelimitedText.h"

#include "app/import/FileChunks.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace vialdex {

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF");

// How many rows a batch holds.
constexpr std::size_t kBatchRows = 2048;

// An empty line arrives as one empty field, and so does a line holding only "". A line with just a
// separator has two fields and is kept.
bool isBlankRow(const QStringList &row) { return row.size() == 1 && row.front().isEmpty(); }

// Turns the rows split from the text into the header and the rows of the
// table: blank lines left out, short rows filled with empty cells.
class RowShaper {
public:
    // The rows that follow the header, shaped; the header is taken from the
    // first row ever given.
    void shape(RowBatch &rows)
    {
        // Kept rows move towards the front in place; kept never passes the row being looked at, so
        // no unread row is overwritten.
        std::size_t kept = 0;
        for (QStringList &row : rows) {
            if (!m_headerTaken) {
                m_headers = std::move(row);
                for (QString &header : m_headers)
                    header = header.trimmed();
                m_headerTaken = true;
                continue;
            }
            if (isBlankRow(row))
                continue;
            // Only short rows are changed; cells beyond the header's width stay in the row.
            while (row.size() < m_headers.size())
                row << QString();
            rows[kept++] = std::move(row);
        }
        rows.resize(kept);
    }

    const QStringList &headers() const { return m_headers; }

private:
    QStringList m_headers;
    bool m_headerTaken = false;
};

// UTF-8 pieces into text, the byte order mark at the start left out.
class Utf8Pieces {
public:
    QString decode(QByteArray piece)
    {
        if (m_first && piece.startsWith(kUtf8Mark))
            piece.remove(0, kUtf8Mark.size());
        m_first = false;
        QString text = m_decoder.decode(piece);
        if (m_decoder.hasError())
            throw ImportError(importText("The file is not UTF-8 text."));
        return text;
    }

    // The end of the text: a character left incomplete is an error.
    void finish()
    {
        const QString rest = m_decoder.decode(QByteArrayView());
        if (m_decoder.hasError() || !rest.isEmpty())
            throw ImportError(importText("The file is not UTF-8 text."));
    }

private:
    // With ConvertInitialBom the decoder keeps a leading mark as a character instead of dropping
    // it, so the one removed is the one decode() cuts from the first piece.
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom};
    bool m_first = true;
};

// A CSV or TSV file, read in pieces.
class DelimitedFile : public ImportSource {
public:
    explicit DelimitedFile(const QString &fileName) : m_fileName(fileName)
    {
        FileChunks file(fileName);
        m_size = file.size();
        const QByteArray start = file.next();
        m_separator = separatorOf(fileName, start);
        readPreview(start, file);
    }

    qint64 size() const override { return m_size; }

    bool readRows(const BatchVisitor &visit, const ImportProgress &progress) override
    {
        // Starts over with a fresh decoder, parser and shaper, so the header is taken off again
        // here. Only the separator found on opening is carried over.
        FileChunks file(m_fileName);
        Utf8Pieces text;
        DelimitedParser parser(m_separator);
        RowShaper shaper;
        RowBatch rows;
        const auto deliver = [&](bool all) {
            // Counts unshaped rows after a whole piece, so a batch may exceed 2048 rows, or hold
            // fewer once blank lines are gone.
            if (rows.size() < kBatchRows && !all)
                return true;
            shaper.shape(rows);
            // Shaping can leave nothing, as with a header alone; the visitor is not called then
            // and reading goes on.
            const bool goOn = rows.empty() || visit(rows);
            rows.clear();
            return goOn;
        };
        try {
            for (QByteArray piece = file.next(); !piece.isEmpty(); piece = file.next()) {
                parser.feed(text.decode(std::move(piece)), rows);
                if (!deliver(false) || (progress && !progress(file.position())))
                    return false;
            }
            text.finish();
            parser.finish(rows);
        } catch (const ImportError &error) {
            throw namingTheFile(error);
        }
        // The last rows, usually fewer than a full batch, go out here, including one that only
        // parser.finish() completed.
        if (!deliver(true))
            return false;
        // Reached only when the file was read to its end; a stop by the visitor or by progress
        // returns earlier.
        m_fingerprint.readWhole(m_fileName, file.fingerprint());
        return true;
    }

private:
    ImportError namingTheFile(const ImportError &error) const
    {
        // Both values go into one arg() call, so a "%2" within the file name is not taken for a
        // placeholder.
        return ImportError(importText("The file \"%1\" cannot be imported. %2").arg(m_fileName, error.message()));
    }

    // The header and the first rows, from as many pieces as they take; a
    // file that ends among them is read whole, so its faults show at once.
    void readPreview(QByteArray piece, FileChunks &file)
    {
        Utf8Pieces text;
        DelimitedParser parser(m_separator);
        RowShaper shaper;
        RowBatch rows;
        try {
            bool ended = piece.isEmpty();
            // Counts shaped rows, so the header and blank lines do not use up the preview. If it
            // fills before the file ends, the rest is left to readRows().
            while (!ended && m_preview.rows.size() < static_cast<std::size_t>(kFirstRows)) {
                parser.feed(text.decode(std::move(piece)), rows);
                shaper.shape(rows);
                keepFirst(rows);
                piece = file.next();
                ended = piece.isEmpty();
            }
            if (ended) {
                text.finish();
                parser.finish(rows);
                shaper.shape(rows);
                keepFirst(rows);
            }
        } catch (const ImportError &error) {
            throw namingTheFile(error);
        }
        m_preview.headers = shaper.headers();
    }

    void keepFirst(RowBatch &rows)
    {
        // One piece may hold far more rows than the preview wants; the surplus is dropped.
        for (QStringList &row : rows)
            if (m_preview.rows.size() < static_cast<std::size_t>(kFirstRows))
                m_preview.rows.push_back(std::move(row));
        rows.clear();
    }

    QString m_fileName;
    qint64 m_size = 0;
    QChar m_separator;
    ReadFingerprint m_fingerprint;
};

} // namespace

void DelimitedParser::endField()
{
    m_row << m_field;
    m_field.clear();
    // Lets a quote at the start of the next field open a quoted one.
    m_fieldStarted = false;
}

void DelimitedParser::endRow(RowBatch &rows)
{
    endField();
    rows.push_back(std::move(m_row));
    m_row.clear();
}

// Characters up to the next separator or line end, taken at once.
void DelimitedParser::addPlainRun(QStringView text, qsizetype &i)
{
    qsizetype end = i;
    // A quote does not end the run: in 5" tube it is plain text, because the field had already
    // started.
    while (end < text.size() && text[end] != m_separator && text[end] != u'\n' && text[end] != u'\r')
        ++end;
    m_field += text.sliced(i, end - i);
    m_fieldStarted = true;
    i = end;
}

void DelimitedParser::feed(QStringView text, RowBatch &rows)
{
    qsizetype i = 0;
    // The last piece ended in a CR, and only now can it be told whether an LF follows. If so, the
    // CR is dropped and the loop below ends the row at the LF.
    if (m_crAtEnd && !text.isEmpty()) {
        m_crAtEnd = false;
        if (text[0] != u'\n') { // a CR alone is part of the field
            m_field += u'\r';
            m_fieldStarted = true;
        }
    }
    // The last piece ended in a quote inside a quoted field, which either closes the field or is
    // the first of a doubled pair. For "a" followed by "b", the second piece's first quote makes
    // the field a"b, and i = 1 steps over it.
    if (m_quoteAtEnd && !text.isEmpty()) {
        m_quoteAtEnd = false;
        if (text[0] == u'"') {
            m_field += u'"';
            i = 1;
        } else {
            m_quoted = false;
        }
    }
    while (i < text.size()) {
        if (m_quoted) {
            // Inside quotes only a quote has a meaning, so separators and line ends up to it go
            // into the field as they are.
            const qsizetype quote = text.indexOf(u'"', i);
            if (quote < 0) {
                m_field += text.sliced(i);
                return;
            }
            m_field += text.sliced(i, quote - i);
            i = quote + 1;
            if (i == text.size()) {
                m_quoteAtEnd = true;
            } else if (text[i] == u'"') {
                m_field += u'"';
                ++i;
            } else {
                // The field stays marked as started, so text after the closing quote is appended:
                // "a"b gives ab.
                m_quoted = false;
            }
            continue;
        }
        const QChar c = text[i];
        if (c == u'"' && !m_fieldStarted) {
            m_quoted = true;
            m_fieldStarted = true;
            ++i;
        } else if (c == m_separator) {
            endField();
            ++i;
        } else if (c == u'\n') {
            endRow(rows);
            ++i;
        } else if (c == u'\r') {
            ++i;
            if (i == text.size()) {
                m_crAtEnd = true;
            } else if (text[i] != u'\n') { // CR LF ends the row at its LF
                m_field += u'\r';
                m_fieldStarted = true;
            }
        } else {
            addPlainRun(text, i);
        }
    }
}

void DelimitedParser::finish(RowBatch &rows)
{
    if (m_crAtEnd) {
        m_field += u'\r';
        m_fieldStarted = true;
        m_crAtEnd = false;
    }
    // No second quote can follow any more, so the pending one closes the field. This has to come
    // before the test for an unclosed field.
    if (m_quoteAtEnd) {
        m_quoted = false;
        m_quoteAtEnd = false;
    }
    if (m_quoted)
        throw ImportError(importText("A quoted field is not closed before the end of the file."));
    // Text ending in a line end adds no extra row, while "a," still gets its last, empty field
    // because m_row is not empty.
    if (m_fieldStarted || !m_row.isEmpty() || !m_field.isEmpty())
        endRow(rows);
}

ImportTable readDelimitedText(const QByteArray &bytes, QChar separator)
{
    Utf8Pieces text;
    DelimitedParser parser(separator);
    RowBatch rows;
    parser.feed(text.decode(bytes), rows);
    text.finish();
    // Comes before shaping, since a last line without a line end becomes a row only here.
    parser.finish(rows);
    RowShaper shaper;
    shaper.shape(rows);
    return {shaper.headers(), std::move(rows)};
}

QChar separatorOf(const QString &fileName, const QByteArray &bytes)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("tsv") || suffix == QLatin1String("tab"))
        return u'\t';
    if (suffix == QLatin1String("csv"))
        return u',';
    const QByteArray firstLine = bytes.left(bytes.indexOf('\n'));
    // With an unknown suffix, a first line holding both tabs and commas counts as comma separated.
    return firstLine.contains('\t') && !firstLine.contains(',') ? QChar(u'\t') : QChar(u',');
}

std::unique_ptr<ImportSource> openDelimitedFile(const QString &fileName)
{
    // The constructor already reads the preview, so a fault among the first rows throws here and
    // not only in readRows().
    return std::make_unique<DelimitedFile>(fileName);
}

} // namespace vialdex
