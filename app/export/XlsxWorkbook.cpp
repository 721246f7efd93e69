#include "app/export/XlsxWorkbook.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <algorithm>
#include <utility>

namespace vialdex::xlsx {

namespace {

WriteError failure(lxw_error error)
{
    return WriteError(QString::fromUtf8(lxw_strerror(error)));
}

// In a workbook's text, "_xHHHH_" stands for the character of that code:
// libxlsxwriter writes control characters such as CR that way. Text that
// holds such a sequence itself gets its underscore escaped ("_x005F_"), so
// that it reads back as it was. The characters that XML cannot hold at all
// and libxlsxwriter leaves as they are (U+FFFE, U+FFFF), and NUL, at which
// it would cut the text, are written in the same escape.
bool isUnwritable(QChar c) { return c.unicode() == 0 || c.unicode() >= 0xFFFE; }

QByteArray cellText(const QString &value)
{
    if (!value.contains(QLatin1String("_x")) && std::none_of(value.begin(), value.end(), isUnwritable))
        return value.toUtf8();
    static const QRegularExpression escapeLike(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    QString text = value;
    text.replace(escapeLike, QStringLiteral("_x005F_\\1"));
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : std::as_const(text)) {
        if (isUnwritable(c))
            escaped += QStringLiteral("_x%1_").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
        else
            escaped += c;
    }
    return escaped.toUtf8();
}

} // namespace

SheetWriter::SheetWriter(const QString &path, const QString &sheetName)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    m_workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!m_workbook)
        throw WriteError(QCoreApplication::translate("vialdex::XlsxWorkbook", "the workbook could not be started"));
    m_sheet = workbook_add_worksheet(m_workbook, sheetName.toUtf8().constData());
    if (!m_sheet) {
        lxw_workbook_free(m_workbook);
        throw WriteError(QCoreApplication::translate("vialdex::XlsxWorkbook", "the worksheet could not be added"));
    }
}

SheetWriter::~SheetWriter()
{
    if (m_workbook)
        lxw_workbook_free(m_workbook);
}

void SheetWriter::addRow(std::span<const QString> values)
{
    for (std::size_t column = 0; column < values.size(); ++column) {
        if (values[column].isEmpty())
            continue;
        const lxw_error error = worksheet_write_string(m_sheet, m_row, static_cast<lxw_col_t>(column),
                                                       cellText(values[column]).constData(), nullptr);
        if (error != LXW_NO_ERROR)
            throw failure(error);
    }
    ++m_row;
}

void SheetWriter::finish()
{
    // workbook_close() frees the workbook whatever its outcome.
    lxw_workbook *workbook = m_workbook;
    m_workbook = nullptr;
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        throw failure(error);
}

} // namespace vialdex::xlsx
