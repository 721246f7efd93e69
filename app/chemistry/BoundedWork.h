#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace vialdex::chemistry {

// Runs work that cannot be interrupted (RDKit has no cancellation) on a
// thread of its own, and waits for it only until a deadline: the caller gets
// the result in time or nothing, however long the work takes. Work that
// overruns its deadline runs on to its end on its thread and its result is
// thrown away. Only so many overrunning works may run at once: while that
// many still run, new work gets nothing at once, so that a run of hostile
// input cannot pile up threads. The owner waits for the overrunning work
// when it goes away, so callers must bound how long any work can take in
// the worst case (see SmilesLimits.h).
//
// Used from one thread.
class BoundedWork {
public:
    using Clock = std::chrono::steady_clock;

    explicit BoundedWork(std::size_t maxOverrunning = 2) : m_maxOverrunning(maxOverrunning) {}
    ~BoundedWork();
    BoundedWork(const BoundedWork &) = delete;
    BoundedWork &operator=(const BoundedWork &) = delete;

    // The result of work, or nothing when it did not end by the deadline,
    // could not start, or threw.
    template<typename T>
    std::optional<T> run(std::function<T()> work, Clock::time_point deadline);

    // How many works that overran their deadline are still running.
    std::size_t overrunning();
    // Whether as many overrunning works run as are allowed: run would give
    // nothing at once.
    bool busy() { return overrunning() >= m_maxOverrunning; }

private:
    struct Job {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
    };
    template<typename T>
    struct JobOf : Job {
        std::optional<T> result;
    };
    struct Overrun {
        std::thread thread;
        std::shared_ptr<Job> job;
    };

    static bool waitUntil(Job &job, Clock::time_point deadline);
    static bool isDone(Job &job);
    void forgetFinished();

    std::size_t m_maxOverrunning;
    std::vector<Overrun> m_overrunning;
};

template<typename T>
std::optional<T> BoundedWork::run(std::function<T()> work, Clock::time_point deadline)
{
    if (busy())
        return std::nullopt;
    auto job = std::make_shared<JobOf<T>>();
    std::thread thread;
    try {
        thread = std::thread([job, work = std::move(work)] {
            std::optional<T> result;
            try {
                result = work();
            } catch (...) {
                // nothing, as if the work had not ended
            }
            const std::lock_guard lock(job->mutex);
            job->result = std::move(result);
            job->done = true;
            job->finished.notify_all();
        });
    } catch (const std::system_error &) {
        return std::nullopt; // no thread to be had
    }
    if (!waitUntil(*job, deadline)) {
        m_overrunning.push_back({std::move(thread), job});
        return std::nullopt;
    }
    thread.join();
    return std::move(job->result);
}

} // namespace vialdex::chemistry
