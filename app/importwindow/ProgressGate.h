#pragma once

#include "app/import/ImportTable.h"
#include "platform/Platform.h"

#include <QString>
#include <QWidget>

#include <condition_variable>
#include <future>
#include <mutex>

namespace vialdex {

// Between a long step that runs on a thread of its own and the window's
// thread, which shows the step's progress and handles its events until the
// step ends. The step reports how far it has come; the window answers each
// report (going on, or cancelled) before the step goes past its next one,
// so that a cancel stops the step within one report, however quick it is.
class ProgressGate {
public:
    // The step's side: false once the user cancelled.
    bool report(qint64 done);
    void finished();
    // The window's side: answers the reports through the view until the
    // step has finished.
    void serve(ProgressView &view);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_done = 0;
    bool m_reported = false; // a report waits for its answer
    bool m_cancelled = false;
    bool m_finished = false;
};

// Runs the step on a thread of its own while the platform's progress view,
// with Cancel, shows its reports, and returns what the step returned (or
// throws what it threw). The step must use nothing of the window, and the
// window's thread uses nothing the step uses until it ends: its progress
// view is modal, and user input is left for later until that view shows.
template<typename Step>
auto runWithProgress(Platform &platform, QWidget *parent, const QString &label, qint64 total, Step step)
{
    ProgressGate gate;
    auto result = std::async(std::launch::async, [&gate, &step] {
        struct Finish {
            ProgressGate &gate;
            ~Finish() { gate.finished(); }
        } finish{gate};
        return step(ImportProgress([&gate](qint64 done) { return gate.report(done); }));
    });
    {
        const auto view = platform.showProgress(parent, label, total, Cancel::Offered);
        gate.serve(*view);
    }
    return result.get();
}

} // namespace vialdex
