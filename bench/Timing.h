#pragma once

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <functional>
#include <vector>

namespace vialdex::bench {

// Median wall time of runs of a piece of work, in milliseconds. setUp runs
// before each run, untimed.
inline double medianMs(int runs, const std::function<void(int)> &work,
                       const std::function<void(int)> &setUp = {})
{
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        if (setUp)
            setUp(i);
        QElapsedTimer timer;
        timer.start();
        work(i);
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[static_cast<std::size_t>(runs / 2)];
}

} // namespace vialdex::bench
