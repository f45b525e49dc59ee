#include "app/shell/termination_signals.h"

#include "core/log/log.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tovik {

namespace {

volatile sig_atomic_t writeEnd = -1;

// Async-signal-safe: one write of one byte, errno kept.
void onSignal(int signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (writeEnd >= 0)
        [[maybe_unused]] auto written = ::write(writeEnd, &byte, 1);
    errno = saved;
}

constexpr int handled[] = {SIGTERM, SIGINT};

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> quit)
    : m_quit(std::move(quit))
{
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        Log::error(QStringLiteral("Termination signals are not watched: no pipe"));
        return;
    }
    writeEnd = m_pipe[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::readSignals);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : handled)
        ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    for (int signal : handled)
        ::signal(signal, SIG_DFL);
    writeEnd = -1;
    m_notifier.reset();
    for (int fd : m_pipe)
        if (fd >= 0)
            ::close(fd);
}

void TerminationSignals::readSignals()
{
    unsigned char bytes[16];
    ssize_t count = 0;
    while ((count = ::read(m_pipe[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            if (m_quit)
                m_quit(bytes[i]);
    }
}

} // namespace tovik
