#pragma once

#include <QString>

#include <functional>

namespace vialdex::bench {

// Times the main window's commands on a database file, display refresh
// included; report(what, milliseconds) prints each figure.
void measureWindow(const QString &file, qint64 size, const std::function<void(const QString &, double)> &report);

// Times showing and pasting values of megabytes in a box of several lines,
// on a database of two records of its own.
void measureLongValues(const std::function<void(const QString &, double)> &report);

} // namespace vialdex::bench
