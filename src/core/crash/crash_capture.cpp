#include "core/crash/crash_capture.h"

#include "core/crash/raw_report.h"

#include <QByteArray>

#include <array>
#include <atomic>
#include <csignal>
#include <cxxabi.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <mutex>
#include <typeinfo>
#include <unistd.h>

namespace tovik::CrashCapture {

namespace {

// Everything a signal handler needs is made ready at install time: it may neither
// allocate nor lock.
constexpr int crumbCount = 40;
constexpr int crumbLength = 512;
constexpr int pathLength = 1024;
constexpr int releaseLength = 256;

struct Crumb {
    std::atomic<bool> set{false};
    long long time = 0;
    char text[crumbLength] = {};
};

std::array<Crumb, crumbCount> g_crumbs;
std::atomic<unsigned> g_nextCrumb{0};
std::mutex g_crumbMutex;

char g_folder[pathLength] = {};
char g_release[releaseLength] = {};
char g_build[releaseLength] = {};
std::atomic<bool> g_installed{false};
std::atomic<bool> g_reporting{false};
std::terminate_handler g_previousTerminate = nullptr;

constexpr std::array fatalSignals{SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE};
alignas(16) char g_altStack[64 * 1024];

void copyInto(char* target, size_t size, const QByteArray& bytes)
{
    const size_t n = std::min(size - 1, size_t(bytes.size()));
    std::memcpy(target, bytes.constData(), n);
    target[n] = '\0';
}

const char* signalName(int number)
{
    switch (number) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGABRT: return "SIGABRT";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    default: return "signal";
    }
}

// The breadcrumbs, oldest first. It takes no lock, so a fatal signal's handler can call it;
// a report written while the program runs takes the crumbs' lock around it.
void writeCrumbs(RawReport::Writer& out)
{
    const unsigned next = g_nextCrumb.load();
    for (unsigned i = 0; i < crumbCount; ++i) {
        const Crumb& crumb = g_crumbs[(next + i) % crumbCount];
        if (crumb.set.load())
            out.crumb(crumb.time, crumb.text);
    }
}

// Writes one whole report: a header the caller gives, the frames of this thread, the
// breadcrumbs and the map of loaded files (to place the frames later, in another process).
void writeReport(const RawReport::Header& header)
{
    RawReport::Writer out(g_folder);
    if (!out.open())
        return;
    out.header(header, g_release, g_build);
    void* frames[128];
    const int count = backtrace(frames, 128);
    for (int i = 0; i < count; ++i)
        out.frame(frames[i]);
    writeCrumbs(out);
    out.maps();
    out.close();
}

void onSignal(int number, siginfo_t*, void*)
{
    // A crash inside the handler, or a second thread crashing at once, ends at the default.
    if (!g_reporting.exchange(true))
        writeReport({RawReport::Kind::signal, number, signalName(number), nullptr, nullptr, 0});
    signal(number, SIG_DFL);
    raise(number);
}

void onTerminate()
{
    if (!g_reporting.exchange(true)) {
        QByteArray type = "std::terminate";
        QByteArray value = "terminate called without an active exception";
        if (const std::exception_ptr current = std::current_exception()) {
            type = "C++ exception";
            try {
                std::rethrow_exception(current);
            } catch (const std::exception& e) {
                // Not a signal handler: naming the type may allocate.
                int status = 0;
                char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
                type = status == 0 && name ? QByteArray(name) : QByteArray(typeid(e).name());
                std::free(name);
                value = e.what();
            } catch (...) {
                value = "an exception of an unknown type";
            }
        }
        writeReport({RawReport::Kind::exception, 0, type.constData(), value.constData(), nullptr, 0});
    }
    if (g_previousTerminate)
        g_previousTerminate();
    std::abort();
}

} // namespace

void install(const QString& pendingFolder, const Release& release)
{
    if (g_installed.exchange(true))
        return;
    copyInto(g_folder, sizeof g_folder, pendingFolder.toUtf8());
    copyInto(g_release, sizeof g_release, release.name.toUtf8());
    copyInto(g_build, sizeof g_build, release.build.toUtf8());
    // backtrace() loads its unwinder on first use, which allocates: do it now, not in a handler.
    void* warm[2];
    backtrace(warm, 2);
    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action{};
    action.sa_sigaction = onSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int number : fatalSignals)
        sigaction(number, &action, nullptr);
    g_previousTerminate = std::set_terminate(onTerminate);
}

bool installed()
{
    return g_installed.load();
}

void addBreadcrumb(const QString& message)
{
    QByteArray text = message.toUtf8();
    text.replace('\n', ' ');
    std::lock_guard lock(g_crumbMutex);
    Crumb& crumb = g_crumbs[g_nextCrumb.load() % crumbCount];
    crumb.set.store(false);
    crumb.time = static_cast<long long>(std::time(nullptr));
    copyInto(crumb.text, sizeof crumb.text, text);
    crumb.set.store(true);
    g_nextCrumb.store((g_nextCrumb.load() + 1) % crumbCount);
}

void fatal(const QString& message, const char* file, int line)
{
    const QByteArray text = message.toUtf8();
    if (g_installed.load() && !g_reporting.exchange(true))
        writeReport({RawReport::Kind::fatal, 0, "Fatal error", text.constData(), file, line});
    // Whoever started the process reads why it stopped: "<file>:<line>: Fatal error: <message>".
    std::fprintf(stderr, "%s:%d: Fatal error: %s\n", file, line, text.constData());
    std::fflush(stderr);
    signal(SIGABRT, SIG_DFL);
    std::abort();
}

bool recordHang(double seconds)
{
    if (!g_installed.load())
        return false;
    const QByteArray value = "App hanging for at least " + QByteArray::number(qRound64(seconds * 1000)) + " ms.";
    RawReport::Writer out(g_folder);
    if (!out.open())
        return false;
    out.header({RawReport::Kind::hang, 0, "App Hanging", value.constData(), nullptr, 0}, g_release, g_build);
    {
        std::lock_guard lock(g_crumbMutex);
        writeCrumbs(out);
    }
    out.maps();
    return out.close();
}

} // namespace tovik::CrashCapture
