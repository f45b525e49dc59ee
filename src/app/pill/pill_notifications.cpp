#include "app/pill/pill_notifications.h"

#include "app/pill/pill_model.h"
#include "app/pill/pill_view.h"

namespace tovik {

using Kind = PillState::Kind;

PillNotifications::PillNotifications(PillModel& model, Outlet outlet)
    : m_model(model)
    , m_outlet(std::move(outlet))
{
    // The model changes for more than its state (the parking, the look): only a new state counts.
    connect(&m_model, &PillModel::changed, this, [this] { follow(m_model.state()); });
}

std::optional<PillNotifications::Shown> PillNotifications::shownFor(const PillState& state)
{
    // The pill's own words, as a screen reader hears them.
    const QString said = PillView::spoken(state);
    switch (state.kind) {
    case Kind::listening:
    case Kind::handsFree:
    case Kind::commandListening: return Shown{said, {}, 0};
    case Kind::note: return Shown{state.note.title, state.note.detail, outcomeSeconds};
    case Kind::noSpeech: return Shown{said, state.mic.value_or(QString()), outcomeSeconds};
    case Kind::message:
    case Kind::inserted:
    case Kind::cancelled:
    case Kind::copied: return Shown{said, {}, outcomeSeconds};
    case Kind::processing:
    case Kind::commandProcessing:
    case Kind::hidden:
    case Kind::resting:
    case Kind::done: return std::nullopt;
    }
    return std::nullopt;
}

void PillNotifications::follow(const PillState& state)
{
    if (m_last == state)
        return;
    m_last = state;
    if (const auto shown = shownFor(state)) {
        if (shown->title.isEmpty())
            return;
        if (m_outlet.show)
            m_outlet.show(shown->title, shown->body, shown->seconds);
        m_staying = shown->seconds == 0;
        return;
    }
    const bool idle = state.kind == Kind::hidden || state.kind == Kind::resting || state.kind == Kind::done;
    // Listening that ends with nothing to tell (a chord, a cancel without words) leaves nothing.
    if (idle && m_staying) {
        m_staying = false;
        if (m_outlet.withdraw)
            m_outlet.withdraw();
    }
}

} // namespace tovik
