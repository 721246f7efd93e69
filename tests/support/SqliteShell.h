#pragma once

#include <QByteArray>
#include <QString>

#include <utility>

namespace vialdex::test {

// Runs the sqlite3 shell on a file, with the SQL (or dot command) as its
// argument and input, when given, on its standard input; returns its exit
// code and output. The file must not be held by a record set.
std::pair<int, QString> sqliteShell(const QString &file, const QString &sql, const QByteArray &input = {});

// What another tool does to a file with the shell: writes it out as SQL and
// loads that into a new file in its place.
void dumpAndReload(const QString &file);

// The change counter in the file's header, which SQLite moves with every
// write; the file must not be open.
quint32 changeCounter(const QString &file);

} // namespace vialdex::test
