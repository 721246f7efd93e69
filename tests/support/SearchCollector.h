#pragma once

#include "app/structures/StructureSearch.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace vialdex::test {

// What a structure search gave, waited for.
struct Outcome {
    std::vector<structures::StructureHit> hits;
    structures::SearchEnd end = structures::SearchEnd::Finished;
};

// Takes what a structure search tells from its threads, and waits for its
// end.
class Collector {
public:
    structures::StructureSearchSink sink()
    {
        return {[this](std::vector<structures::StructureHit> hits) {
                    const std::lock_guard lock(m_mutex);
                    m_outcome.hits.insert(m_outcome.hits.end(), hits.begin(), hits.end());
                },
                [this](structures::SearchEnd end) {
                    const std::lock_guard lock(m_mutex);
                    m_outcome.end = end;
                    m_ended = true;
                    m_changed.notify_all();
                }};
    }
    Outcome wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_ended; });
        return m_outcome;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Outcome m_outcome;
    bool m_ended = false;
};

} // namespace vialdex::test
