#include "app/clicktest/focus_events.h"

#include "platform/linux/atspi_thread.h"

#include <QCoreApplication>
#include <atomic>
#include <deque>
#include <string>
#include <utility>

#include <atspi/atspi.h>

namespace tovik::clicktest {

namespace {

// Enough for the events one key causes (the window, its host, the control).
constexpr size_t kKept = 32;

} // namespace

struct FocusEvents::State {
    std::atomic<quint64> heard{0};
    // Touched on the AT-SPI thread only.
    std::deque<std::pair<quint64, AtspiAccessible*>> kept;
    std::string ownBus;
    AtspiEventListener* listener = nullptr;

    // This program's name on the bus, found once: events are told apart by it without a call
    // from inside their dispatch.
    const std::string& ownBusName()
    {
        if (!ownBus.empty())
            return ownBus;
        AtspiAccessible* desktop = atspi_get_desktop(0);
        const int apps = desktop ? atspi_accessible_get_child_count(desktop, nullptr) : 0;
        for (int i = 0; i < apps && ownBus.empty(); ++i) {
            AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
            if (!app)
                continue;
            if (atspi_accessible_get_process_id(app, nullptr) == guint(QCoreApplication::applicationPid())) {
                const AtspiApplication* a = ATSPI_OBJECT(app)->app;
                if (a && a->bus_name)
                    ownBus = a->bus_name;
            }
            g_object_unref(app);
        }
        if (desktop)
            g_object_unref(desktop);
        return ownBus;
    }
};

FocusEvents& FocusEvents::shared()
{
    static FocusEvents events;
    return events;
}

FocusEvents::FocusEvents() : m_state(new State)
{
    State* s = m_state;
    platform::AtspiThread::shared().run(
        [s] {
            s->listener = atspi_event_listener_new(
                [](AtspiEvent* event, void* data) {
                    auto* state = static_cast<State*>(data);
                    if (event && event->source && event->detail1 == 1) {
                        const AtspiApplication* app = ATSPI_OBJECT(event->source)->app;
                        // Which program sent it is settled when read: the own name is looked up then.
                        if (app && app->bus_name) {
                            const quint64 serial = state->heard.load() + 1;
                            state->kept.emplace_back(serial, static_cast<AtspiAccessible*>(g_object_ref(event->source)));
                            while (state->kept.size() > kKept) {
                                g_object_unref(state->kept.front().second);
                                state->kept.pop_front();
                            }
                            state->heard.store(serial);
                        }
                    }
                    g_boxed_free(ATSPI_TYPE_EVENT, event);
                },
                s, nullptr);
            atspi_event_listener_register(s->listener, "object:state-changed:focused", nullptr);
        },
        2.0);
}

quint64 FocusEvents::heard() const
{
    return m_state->heard.load();
}

std::vector<AtspiAccessible*> FocusEvents::since(quint64 mark) const
{
    std::vector<AtspiAccessible*> out;
    const std::string& own = m_state->ownBusName();
    for (const auto& [serial, element] : m_state->kept) {
        const AtspiApplication* app = ATSPI_OBJECT(element)->app;
        if (serial > mark && app && app->bus_name && own == app->bus_name)
            out.push_back(static_cast<AtspiAccessible*>(g_object_ref(element)));
    }
    return out;
}

} // namespace tovik::clicktest
