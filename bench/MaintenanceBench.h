#pragma once

#include <QString>

#include <functional>

namespace vialdex::bench {

// Times the backup copy and the copy, check and replacement of Select
// Database on a database file, next to `cp` (and `cp` followed by `sync`,
// which is as durable as the program's copies) of the same file in the same
// run. report(what, milliseconds, cp milliseconds) prints each figure. The
// work happens in a folder beside the file, removed afterwards.
void measureMaintenance(const QString &file, const std::function<void(const QString &, double, double)> &report);

} // namespace vialdex::bench
