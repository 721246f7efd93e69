#pragma once

#include <QString>

#include <functional>

namespace vialdex::bench {

// The record list and its text index on a database file that has neither
// key table nor index yet (as a file from before them): the first open that
// makes them, the growth of the file, the opens after, and the list's
// search through the real model (first screen, keystrokes, the whole hit
// list, scrolling) next to the sqlite3 shell's LIKE '%...%' over the six
// columns, as ratios. print(line) writes each line.
void measureRecordList(const QString &file, qint64 size, const std::function<void(const QString &)> &print);

} // namespace vialdex::bench
