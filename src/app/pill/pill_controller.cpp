#include "app/pill/pill_controller.h"
#include "core/concurrency/main_thread.h"

namespace tovik {

void PillController::set(const PillState& state)
{
    MainThread::assertCurrent("PillController::set");
    m_state = state;
    Q_EMIT changed();
}

void PillController::show(const PillState& state, std::optional<double> autoHideAfter)
{
    m_autoHide.invalidate();
    m_history.append({state, autoHideAfter});
    set(state);
    if (autoHideAfter)
        m_autoHide = MainTimer::once(*autoHideAfter, [this] { set(PillState::of(PillState::Kind::hidden)); });
}

void PillController::applyIdle()
{
    m_autoHide.invalidate();
    set(PillState::of(PillState::Kind::hidden));
}

void PillController::finishAndHide()
{
    m_autoHide.invalidate();
    set(PillState::of(PillState::Kind::done));
    set(PillState::of(PillState::Kind::hidden));
}

} // namespace tovik
