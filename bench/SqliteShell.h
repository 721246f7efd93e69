#pragma once

#include <QString>

namespace vialdex::bench {

// Median time in milliseconds that the sqlite3 shell itself reports (".timer
// on") for a statement on a file, over a few runs; -1 when the shell fails.
double shellMedianMs(const QString &file, const QString &statement, int runs = 3);

// Runs a statement on a file with the shell, as another program would; false
// when the shell fails.
bool runInShell(const QString &file, const QString &statement);

} // namespace vialdex::bench
