#include "app/import/DelimitedText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace vialdex {

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF");

QString decodeUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes.startsWith(kUtf8Mark) ? bytes.sliced(kUtf8Mark.size()) : bytes);
    if (decoder.hasError())
        throw ImportError(QStringLiteral("The file is not UTF-8 text."));
    return text;
}

// Splits the text into rows of fields, one character at a time: a quote
// opens a quoted field only at the start of a field.
std::vector<QStringList> splitRows(const QString &text, QChar separator)
{
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    const auto endField = [&] {
        row << field;
        field.clear();
        fieldStarted = false;
    };
    const auto endRow = [&] {
        endField();
        rows.push_back(row);
        row.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == separator) {
            endField();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            // CR LF ends the row at its LF
        } else if (c == u'\n') {
            endRow();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted)
        throw ImportError(QStringLiteral("A quoted field is not closed before the end of the file."));
    if (fieldStarted || !row.isEmpty() || !field.isEmpty())
        endRow();
    return rows;
}

bool isBlankRow(const QStringList &row) { return row.size() == 1 && row.front().isEmpty(); }

} // namespace

ImportTable readDelimitedText(const QByteArray &bytes, QChar separator)
{
    std::vector<QStringList> rows = splitRows(decodeUtf8(bytes), separator);
    ImportTable table;
    if (rows.empty())
        return table;
    table.headers = rows.front();
    for (QString &header : table.headers)
        header = header.trimmed();
    table.rows.reserve(rows.size() - 1);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        QStringList &row = rows[i];
        if (isBlankRow(row))
            continue;
        while (row.size() < table.headers.size())
            row << QString();
        table.rows.push_back(std::move(row));
    }
    return table;
}

QChar separatorOf(const QString &fileName, const QByteArray &bytes)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("tsv") || suffix == QLatin1String("tab"))
        return u'\t';
    if (suffix == QLatin1String("csv"))
        return u',';
    const QByteArray firstLine = bytes.left(bytes.indexOf('\n'));
    return firstLine.contains('\t') && !firstLine.contains(',') ? QChar(u'\t') : QChar(u',');
}

ImportTable readDelimitedFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportError(QStringLiteral("The file \"%1\" cannot be read (%2).").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    try {
        return readDelimitedText(bytes, separatorOf(fileName, bytes));
    } catch (const ImportError &error) {
        throw ImportError(QStringLiteral("The file \"%1\" cannot be imported. %2").arg(fileName, error.message()));
    }
}

} // namespace vialdex
