#include "platform/linux/x11_display.h"

#include "core/log/log.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QString>
#include <QThread>

#include <deque>
#include <mutex>

// Xlib's macros after every C++ header that could meet them.
#include <X11/Xlib.h>

namespace tovik::platform {

namespace {

// Requests sent without a wait, by their serials, so that a late error can say what it was about.
struct Requests {
    unsigned long first;
    unsigned long last;
    const char* what;
};

} // namespace

// What went out on the connection without a wait, and the reader of its errors.
struct X11Display::Sent {
    std::deque<Requests> requests;
    QPointer<QSocketNotifier> reader;
};

namespace {

// Xlib has one error handler for the process: ours is set only while a call of ours runs on
// one of our connections, the only time Xlib reads them, so errors of Qt's own are left to Qt.
std::mutex errorMutex;

struct Scope {
    Display* display = nullptr;
    const std::deque<Requests>* sent = nullptr;
    bool checking = false;
    unsigned long checkFrom = 0;
    bool errorSeen = false;
};
Scope* scope = nullptr; // under errorMutex

// A server answers far sooner than this many requests go out unread.
constexpr std::size_t kKeptRequests = 256;

int onError(Display* d, XErrorEvent* e)
{
    if (!scope || d != scope->display) {
        // Not a connection of ours: nothing to do but say so.
        Log::error(QStringLiteral("X error on another connection (request %1.%2)").arg(e->request_code).arg(e->minor_code));
        return 0;
    }
    if (scope->checking && e->serial >= scope->checkFrom) {
        scope->errorSeen = true; // the checked call's own, which it reports
        return 0;
    }
    const char* what = "a request";
    if (scope->sent)
        for (const auto& r : *scope->sent)
            if (e->serial >= r.first && e->serial <= r.last)
                what = r.what;
    char text[160] = {};
    XGetErrorText(d, e->error_code, text, sizeof text);
    Log::error(QStringLiteral("X error in %1: %2 (request %3.%4, resource 0x%5)")
                   .arg(QString::fromLatin1(what), QString::fromLocal8Bit(text))
                   .arg(e->request_code)
                   .arg(e->minor_code)
                   .arg(qulonglong(e->resourceid), 0, 16));
    return 0;
}

// Our handler while the scope lasts, the one before it again after.
class Handling {
public:
    explicit Handling(Scope& s) : m_lock(errorMutex), m_previous(XSetErrorHandler(onError)) { scope = &s; }
    ~Handling()
    {
        scope = nullptr;
        XSetErrorHandler(m_previous);
    }
    Handling(const Handling&) = delete;
    Handling& operator=(const Handling&) = delete;

private:
    std::lock_guard<std::mutex> m_lock;
    XErrorHandler m_previous;
};

} // namespace

X11Display::X11Display(Display* display) : m_display(display), m_sent(std::make_unique<Sent>()) {}

std::shared_ptr<X11Display> X11Display::open()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    return std::shared_ptr<X11Display>(new X11Display(display));
}

X11Display::~X11Display()
{
    delete m_sent->reader.data();
    XCloseDisplay(m_display);
}

bool X11Display::checked(const std::function<void()>& body) const
{
    Scope s{m_display, &m_sent->requests};
    Handling handling(s);
    XSync(m_display, False);
    s.checking = true;
    s.checkFrom = NextRequest(m_display);
    body();
    XSync(m_display, False);
    return !s.errorSeen;
}

void X11Display::send(const char* what, const std::function<void()>& body)
{
    // Errors come back on the socket; something has to read it for them to be heard.
    if (!m_sent->reader && QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        m_sent->reader = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(m_sent->reader, &QSocketNotifier::activated, m_sent->reader, [this] { readErrors(); });
    }
    Scope s{m_display, &m_sent->requests};
    Handling handling(s);
    auto& sent = m_sent->requests;
    // What the server has answered past can no longer fail.
    while (!sent.empty() && (sent.front().last <= LastKnownRequestProcessed(m_display) || sent.size() >= kKeptRequests))
        sent.pop_front();
    const unsigned long first = NextRequest(m_display);
    body();
    if (NextRequest(m_display) > first)
        sent.push_back({first, NextRequest(m_display) - 1, what});
    XFlush(m_display);
}

void X11Display::readErrors()
{
    Scope s{m_display, &m_sent->requests};
    Handling handling(s);
    // No events are asked for on such a connection; any that come are dropped.
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
    }
}

} // namespace tovik::platform
