#include "app/importwindow/ProgressGate.h"

#include <QApplication>

#include <chrono>

namespace vialdex {

namespace {

// Until the progress view shows as the modal window, the user's input waits:
// a command it started would use the records while the step does.
void handleEvents()
{
    QCoreApplication::processEvents(QApplication::activeModalWidget() ? QEventLoop::AllEvents
                                                                       : QEventLoop::ExcludeUserInputEvents);
}

} // namespace

bool ProgressGate::report(qint64 done)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_reported || m_cancelled; });
    if (m_cancelled)
        return false;
    m_done = done;
    m_reported = true;
    m_changed.notify_all();
    return true;
}

void ProgressGate::finished()
{
    const std::lock_guard lock(m_mutex);
    m_finished = true;
    m_changed.notify_all();
}

void ProgressGate::serve(ProgressView &view)
{
    using namespace std::chrono_literals;
    std::unique_lock lock(m_mutex);
    while (!m_finished) {
        m_changed.wait_for(lock, 20ms, [this] { return m_reported || m_finished; });
        const bool reported = m_reported;
        const qint64 done = m_done;
        lock.unlock();
        const bool goOn = !reported || view.setDone(done);
        handleEvents();
        lock.lock();
        if (reported) {
            m_cancelled = m_cancelled || !goOn;
            m_reported = false;
            m_changed.notify_all();
        }
    }
}

} // namespace vialdex
