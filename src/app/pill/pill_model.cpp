#include "app/pill/pill_model.h"
#include "app/pill/pill_time.h"
#include "core/concurrency/main_thread.h"

namespace tovik {

namespace {
using Kind = PillState::Kind;
} // namespace

void PillModel::setState(const PillState& state, std::optional<double> now)
{
    MainThread::assertCurrent("PillModel::setState");
    const PillState old = m_state;
    m_state = state;
    const double at = now ? *now : pillTime();
    const QDateTime date = Clock::current().now();
    if (PillState::isListening(state.kind) && !PillState::isListening(old.kind)) {
        listenStart = date;
        releasedAt.reset();
    } else if (PillState::isProcessing(state.kind) && !PillState::isProcessing(old.kind)) {
        releasedAt = date;
        if (!PillState::isListening(old.kind))
            listenStart.reset();
    }
    if (style == PillStyle::serious)
        serious.advance(old, state, at, look);
    Q_EMIT changed();
}

void PillModel::setParked(bool parked)
{
    if (parked == m_parked)
        return;
    m_parked = parked;
    Q_EMIT changed();
}

} // namespace tovik
