#include "core/concurrency/main_task.h"

#include "core/error_text.h"
#include "core/concurrency/failure_report.h"

#include <QCoreApplication>
#include <utility>

namespace tovik {

void MainTask::promise_type::unhandled_exception()
{
    // A failure never ends the process: it is logged where it happened.
    FailureReport::report(QStringLiteral("Unexpected failure: ") + errorText(std::current_exception()));
}

SuspendedFrame::~SuspendedFrame()
{
    if (!m_frame)
        return;
    // Never resumed: the frame's locals belong to the main thread, so they end there. A call
    // the event loop drops unrun at exit ends them on the main thread too.
    if (MainThread::isCurrent() || !QCoreApplication::instance()) {
        m_frame.destroy();
        return;
    }
    MainThread::post([orphan = std::make_shared<SuspendedFrame>(std::exchange(m_frame, {}))] {});
}

void SuspendedFrame::resume()
{
    std::exchange(m_frame, {}).resume();
}

void detail::resumeOnMain(FramePtr frame, LifeToken life, bool guarded)
{
    MainThread::post([frame = std::move(frame), life = std::move(life), guarded] {
        // An owner gone by now: the frame is destroyed with the last holder, unresumed.
        if (guarded && life.expired())
            return;
        frame->resume();
    });
}

} // namespace tovik
