/*
 * Looks after the threads that run has put in m_overrunning: each is joined once, either after its
 * work has ended or when the owner is destroyed.
 */
#include "app/chemistry/BoundedWork.h"

#include <algorithm>

namespace vialdex::chemistry {

BoundedWork::~BoundedWork()
{
    for (Overrun &overrun : m_overrunning)
        overrun.thread.join();
}

bool BoundedWork::waitUntil(Job &job, Clock::time_point deadline)
{
    std::unique_lock lock(job.mutex);
    return job.finished.wait_until(lock, deadline, [&job] { return job.done; });
}

bool BoundedWork::isDone(Job &job)
{
    const std::lock_guard lock(job.mutex);
    return job.done;
}

void BoundedWork::forgetFinished()
{
    // Moves the works still running to the front, so the joins below meet only threads that have
    // already set done and are about to end.
    const auto finished = std::partition(m_overrunning.begin(), m_overrunning.end(),
                                         [](Overrun &overrun) { return !isDone(*overrun.job); });
    for (auto it = finished; it != m_overrunning.end(); ++it)
        it->thread.join();
    m_overrunning.erase(finished, m_overrunning.end());
}

std::size_t BoundedWork::overrunning()
{
    forgetFinished();
    return m_overrunning.size();
}

} // namespace vialdex::chemistry
