#pragma once

// Small helpers of the record store for building SQL text from the program's
// own names and for reading text columns. Values from input are always bound,
// never written into SQL text.

#include <QString>
#include <QStringList>

#include <SQLiteCpp/SQLiteCpp.h>

#include <string>

namespace vialdex {

inline QString sqlList(const QStringList &parts) { return parts.join(QStringLiteral(", ")); }

inline QStringList placeholders(std::size_t count)
{
    return QStringList(static_cast<qsizetype>(count), QStringLiteral("?"));
}

inline std::string utf8(const QString &text) { return text.toUtf8().toStdString(); }

// A column's value as text, whatever type it is stored as; a null QString
// for NULL.
inline QString columnText(const SQLite::Column &column)
{
    if (column.isNull())
        return {};
    const char *text = column.getText();
    return QString::fromUtf8(text, column.getBytes());
}

} // namespace vialdex
