#pragma once

#include <QString>
#include <QStringList>

namespace vialdex::bench {

// What a program run to its end took: its wall time, its processor time
// and peak resident memory, and whether it ended with exit code 0.
struct Measured {
    double seconds = 0;
    double cpuSeconds = 0; // user and system time, on every core
    double peakMb = 0;
    bool ok = false;
};

// Runs the program as a child of its own, so that its peak memory is its
// alone, and waits for it.
Measured runMeasured(const QString &program, const QStringList &arguments);

} // namespace vialdex::bench
