#pragma once

#include <QString>

namespace vialdex::bench {

// Median time in milliseconds that the sqlite3 shell itself reports (".timer
// on") for a statement on a file, over a few runs; -1 when the shell fails.
double shellMedianMs(const QString &file, const QString &statement, int runs = 3);

} // namespace vialdex::bench
