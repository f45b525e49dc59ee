#include "platform/linux/atspi_thread.h"

#include <atspi/atspi.h>

#include <future>
#include <thread>

namespace tovik::platform {

struct AtspiThread::State {
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    std::thread thread;
    std::thread::id id;
    AtspiAccessible* focused = nullptr;
    AtspiEventListener* listener = nullptr;
};

namespace {

// Normal calls wait this long; the screen reader shortens it for its walk.
constexpr int defaultTimeoutMs = 1500;

gboolean invokeOnce(gpointer data)
{
    auto* fn = static_cast<std::function<void()>*>(data);
    (*fn)();
    delete fn;
    return G_SOURCE_REMOVE;
}

} // namespace

AtspiThread& AtspiThread::shared()
{
    static AtspiThread thread;
    return thread;
}

AtspiThread::AtspiThread()
    : m_state(std::make_unique<State>())
{
    m_state->context = g_main_context_new();
    m_state->loop = g_main_loop_new(m_state->context, FALSE);
    std::promise<bool> started;
    auto ready = started.get_future();
    m_state->thread = std::thread([this, &started] {
        g_main_context_push_thread_default(m_state->context);
        m_state->id = std::this_thread::get_id();
        const int status = atspi_init();
        const bool ok = status == 0 || status == 1;
        if (ok) {
            atspi_set_main_context(m_state->context);
            atspi_set_timeout(defaultTimeoutMs, 15000);
            if (AtspiAccessible* desktop = atspi_get_desktop(0)) {
                // Read every value afresh: a cache would need every change event to stay true.
                atspi_accessible_set_cache_mask(desktop, ATSPI_CACHE_NONE);
                g_object_unref(desktop);
            }
            State* state = m_state.get();
            m_state->listener = atspi_event_listener_new(
                [](AtspiEvent* event, void* data) {
                    auto* s = static_cast<State*>(data);
                    if (event && event->source
                        && (g_str_has_prefix(event->type, "focus:") || event->detail1 == 1)) {
                        if (s->focused)
                            g_object_unref(s->focused);
                        s->focused = static_cast<AtspiAccessible*>(g_object_ref(event->source));
                    }
                    g_boxed_free(ATSPI_TYPE_EVENT, event);
                },
                state, nullptr);
            atspi_event_listener_register(m_state->listener, "object:state-changed:focused", nullptr);
            atspi_event_listener_register(m_state->listener, "focus:", nullptr);
        }
        started.set_value(ok);
        g_main_loop_run(m_state->loop);
        g_main_context_pop_thread_default(m_state->context);
    });
    m_available = ready.get();
}

AtspiThread::~AtspiThread()
{
    // Quit from inside the loop: a quit that came before the loop ran would be lost.
    GMainLoop* loop = m_state->loop;
    post([loop] { g_main_loop_quit(loop); });
    if (m_state->thread.joinable())
        m_state->thread.join();
    g_main_loop_unref(m_state->loop);
    g_main_context_unref(m_state->context);
}

bool AtspiThread::isCurrent() const
{
    return std::this_thread::get_id() == m_state->id;
}

void AtspiThread::run(const std::function<void()>& fn)
{
    if (isCurrent()) {
        fn();
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    post([&fn, &done] {
        fn();
        done.set_value();
    });
    finished.wait();
}

void AtspiThread::post(std::function<void()> fn)
{
    g_main_context_invoke(m_state->context, invokeOnce, new std::function<void()>(std::move(fn)));
}

AtspiAccessible* AtspiThread::lastFocused() const
{
    return m_state->focused ? static_cast<AtspiAccessible*>(g_object_ref(m_state->focused)) : nullptr;
}

} // namespace tovik::platform
