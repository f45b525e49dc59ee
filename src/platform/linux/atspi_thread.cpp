#include "platform/linux/atspi_thread.h"

#include <atspi/atspi.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// The AT-SPI thread's context while it runs, on that thread only.
thread_local GMainContext* ownContext = nullptr;
// Whether libatspi's own attaching came through the function below.
std::atomic<bool> attachingRouted{false};
// Set once the shared thread has ended at exit. Elements released later (by a timer firing
// while the process exits) find its context gone, so their posts are dropped, under the lock
// so that none slips in while it ends.
std::mutex endLock;
std::atomic<bool> ended{false};

} // namespace

// libatspi hands GLib's default context to each connection it makes itself (the bus in
// atspi_init, each application's direct connection as its address comes), and Qt's main
// thread runs that context: it would read and dispatch them beside the AT-SPI thread, and a
// connection moved afterwards can be moved while the main thread handles one of its watches
// (libdbus then aborts on "watch != NULL"). The library attaches them through this exported
// function, so on the AT-SPI thread the default context is replaced by the thread's own before
// anything is attached. Elsewhere, and for any other context, it does what the library does.
extern "C" void atspi_dbus_connection_setup_with_g_main(DBusConnection* connection, GMainContext* context)
{
    using Setup = void (*)(DBusConnection*, GMainContext*);
    static const Setup library = [] {
        void* handle = dlopen("libatspi.so.0", RTLD_LAZY | RTLD_NOLOAD);
        return handle ? reinterpret_cast<Setup>(dlsym(handle, "atspi_dbus_connection_setup_with_g_main")) : nullptr;
    }();
    if (ownContext && (!context || context == g_main_context_default())) {
        context = ownContext;
        attachingRouted = true;
    }
    if (library && library != &atspi_dbus_connection_setup_with_g_main)
        library(connection, context);
}

namespace tovik::platform {

// One call handed to the thread: its waiter may give up on it.
struct AtspiThread::Call {
    std::function<void()> fn;
    int timeoutMs = 0;
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
};

struct AtspiThread::State {
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    // Set where libatspi's calls inside the library bypass the function above (a library
    // bound to its own symbols): new connections are then moved here after the fact.
    GSource* adopter = nullptr;
    std::thread thread;
    std::thread::id id;
    AtspiAccessible* focused = nullptr;
    // The last element each application focused, by its bus name: an application given the
    // focus back (LibreOffice) may send no new event, while its element holds the state again.
    std::map<std::string, AtspiAccessible*> focusedByApp;
    AtspiEventListener* listener = nullptr;
    int timeoutMs = 0;
    // Set while a call whose waiter gave up is queued or running: later callers get no
    // answer at once instead of waiting behind it.
    std::atomic<bool> overrun{false};

    void gained(AtspiAccessible* element);
};

void AtspiThread::State::gained(AtspiAccessible* element)
{
    if (focused)
        g_object_unref(focused);
    focused = static_cast<AtspiAccessible*>(g_object_ref(element));
    // No call to the application from inside a dispatch: the bus name is the library's own.
    const AtspiApplication* app = ATSPI_OBJECT(element)->app;
    if (!app || !app->bus_name)
        return;
    AtspiAccessible*& kept = focusedByApp[app->bus_name];
    if (kept)
        g_object_unref(kept);
    kept = static_cast<AtspiAccessible*>(g_object_ref(element));
    // Applications come and go; a long session keeps no more than these.
    constexpr size_t keptApps = 64;
    while (focusedByApp.size() > keptApps) {
        auto oldest = focusedByApp.begin();
        if (oldest->second == kept)
            ++oldest;
        g_object_unref(oldest->second);
        focusedByApp.erase(oldest);
    }
}

namespace {

gboolean invokeOnce(gpointer data)
{
    auto* fn = static_cast<std::function<void()>*>(data);
    (*fn)();
    delete fn;
    return G_SOURCE_REMOVE;
}

int milliseconds(double seconds)
{
    return std::max(50, int(seconds * 1000.0));
}

// Where the library's attaching could not be routed: moves every application's connection
// from the default context to ours. Cheap when nothing moved; the main thread may still
// handle a connection's watch before it moves.
void adoptConnections(GMainContext* context)
{
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (!desktop)
        return;
    if (GPtrArray* apps = desktop->children) {
        for (guint i = 0; i < apps->len; ++i) {
            auto* app = static_cast<AtspiAccessible*>(g_ptr_array_index(apps, i));
            if (app && app->parent.app && app->parent.app->bus)
                atspi_dbus_connection_setup_with_g_main(app->parent.app->bus, context);
        }
    }
    g_object_unref(desktop);
}

// A source that adopts new connections before the loop waits again: a connection made
// while dispatching (the answer to libatspi's address request) moves before any call uses it.
struct AdopterSource {
    GSource source;
    GMainContext* context;
};

gboolean adopterPrepare(GSource* source, gint* timeout)
{
    adoptConnections(reinterpret_cast<AdopterSource*>(source)->context);
    *timeout = -1;
    return FALSE;
}

gboolean adopterDispatch(GSource*, GSourceFunc, gpointer)
{
    return G_SOURCE_CONTINUE;
}

GSourceFuncs adopterFuncs = {adopterPrepare, nullptr, adopterDispatch, nullptr, nullptr, nullptr};

// The registry of a fresh session is started on demand and may take longer than a read's
// budget to give its first list of applications: that first call gets the library's own
// allowance for starting services. Callers meanwhile wait behind it no longer than their
// budgets.
constexpr int startupTimeoutMs = 15000;

void listApplications()
{
    atspi_set_timeout(startupTimeoutMs, startupTimeoutMs);
    if (AtspiAccessible* desktop = atspi_get_desktop(0)) {
        GError* error = nullptr;
        atspi_accessible_get_child_count(desktop, &error);
        if (error) {
            g_error_free(error);
            atspi_accessible_clear_cache(desktop); // so that the next read asks again
        }
        g_object_unref(desktop);
    }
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
    m_state->timeoutMs = milliseconds(defaultBudget);
    std::promise<bool> started;
    auto ready = started.get_future();
    m_state->thread = std::thread([this, &started] {
        g_main_context_push_thread_default(m_state->context);
        ownContext = m_state->context;
        m_state->id = std::this_thread::get_id();
        const int status = atspi_init();
        const bool ok = status == 0 || status == 1;
        if (ok) {
            atspi_set_main_context(m_state->context);
            atspi_set_timeout(m_state->timeoutMs, m_state->timeoutMs);
            // The library's own cache stays on. With it off, libatspi answers a state change
            // it is dispatching by asking the application again, from inside that dispatch,
            // on the same connection: libdbus does not nest dispatches, so the thread waits
            // for itself for ever (the first focus change in a GTK application is enough).
            // The cache follows the applications' change events, which we listen to below.
            if (!attachingRouted) {
                auto* adopter = reinterpret_cast<AdopterSource*>(g_source_new(&adopterFuncs, sizeof(AdopterSource)));
                adopter->context = m_state->context;
                m_state->adopter = &adopter->source;
                g_source_attach(m_state->adopter, m_state->context);
            }

            State* state = m_state.get();
            m_state->listener = atspi_event_listener_new(
                [](AtspiEvent* event, void* data) {
                    auto* s = static_cast<State*>(data);
                    const bool focusGained = event && event->source
                        && (g_str_has_prefix(event->type, "focus:")
                            || (g_str_has_prefix(event->type, "object:state-changed:focused") && event->detail1 == 1));
                    if (focusGained)
                        s->gained(event->source);
                    g_boxed_free(ATSPI_TYPE_EVENT, event);
                },
                state, nullptr);
            // Every state, child and property change, so that applications send them and the
            // library's cache stays true; focus changes also name the focused element.
            atspi_event_listener_register(m_state->listener, "object:state-changed", nullptr);
            atspi_event_listener_register(m_state->listener, "object:children-changed", nullptr);
            atspi_event_listener_register(m_state->listener, "object:property-change", nullptr);
            atspi_event_listener_register(m_state->listener, "focus:", nullptr);
        }
        started.set_value(ok);
        if (ok) {
            listApplications();
            if (m_state->adopter)
                adoptConnections(m_state->context);
            atspi_set_timeout(m_state->timeoutMs, m_state->timeoutMs);
        }
        g_main_loop_run(m_state->loop);
        g_main_context_pop_thread_default(m_state->context);
    });
    m_available = ready.get();
}

AtspiThread::~AtspiThread()
{
    // Quit from inside the loop: a quit that came before the loop ran would be lost.
    GMainLoop* loop = m_state->loop;
    {
        std::lock_guard lock(endLock);
        ended = true;
        g_main_context_invoke(m_state->context, invokeOnce, new std::function<void()>([loop] { g_main_loop_quit(loop); }));
    }
    if (m_state->thread.joinable())
        m_state->thread.join();
    if (m_state->adopter) {
        g_source_destroy(m_state->adopter);
        g_source_unref(m_state->adopter);
    }
    g_main_loop_unref(m_state->loop);
    g_main_context_unref(m_state->context);
}

bool AtspiThread::isCurrent() const
{
    return std::this_thread::get_id() == m_state->id;
}

void AtspiThread::execute(const std::shared_ptr<Call>& call)
{
    {
        std::lock_guard lock(call->lock);
        if (call->abandoned) {
            m_state->overrun = false;
            return;
        }
    }
    if (m_state->adopter)
        adoptConnections(m_state->context);
    // libatspi's own limit ends each call of a hung application soon, but only after its
    // caller has given up: meanwhile the reads that follow (the rest of one inspection)
    // get no answer at once instead of each waiting a budget of its own.
    const int previous = m_state->timeoutMs;
    m_state->timeoutMs = 2 * call->timeoutMs;
    atspi_set_timeout(m_state->timeoutMs, m_state->timeoutMs);
    call->fn();
    m_state->timeoutMs = previous;
    atspi_set_timeout(previous, previous);
    if (m_state->adopter)
        adoptConnections(m_state->context);
    std::lock_guard lock(call->lock);
    call->done = true;
    if (call->abandoned)
        m_state->overrun = false;
    call->finished.notify_all();
}

bool AtspiThread::run(std::function<void()> fn, double budget)
{
    if (ended)
        return false;
    if (isCurrent()) {
        fn();
        return true;
    }
    if (m_state->overrun)
        return false;
    auto call = std::make_shared<Call>();
    call->fn = std::move(fn);
    call->timeoutMs = milliseconds(budget);
    post([this, call] { execute(call); });
    std::unique_lock lock(call->lock);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(call->timeoutMs);
    if (call->finished.wait_until(lock, deadline, [&] { return call->done; }))
        return true;
    call->abandoned = true;
    m_state->overrun = true;
    return false;
}

void AtspiThread::post(std::function<void()> fn)
{
    std::lock_guard lock(endLock);
    if (ended)
        return;
    g_main_context_invoke(m_state->context, invokeOnce, new std::function<void()>(std::move(fn)));
}

AtspiAccessible* AtspiThread::lastFocused() const
{
    return m_state->focused ? static_cast<AtspiAccessible*>(g_object_ref(m_state->focused)) : nullptr;
}

void AtspiThread::found(AtspiAccessible* element)
{
    m_state->gained(element);
}

std::vector<AtspiAccessible*> AtspiThread::lastFocusedByApplication() const
{
    std::vector<AtspiAccessible*> out;
    for (const auto& [name, element] : m_state->focusedByApp)
        out.push_back(static_cast<AtspiAccessible*>(g_object_ref(element)));
    return out;
}

} // namespace tovik::platform
