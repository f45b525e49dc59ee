#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace tovik {

// SIGTERM and SIGINT end the program through its ordinary quit (which waits for a staged
// update): the handler only writes the signal's number into a pipe, and the main thread
// reads it and calls `quit`. One per process; the handlers go back to the defaults when it
// is destroyed.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(std::function<void(int signal)> quit);
    ~TerminationSignals() override;

    bool isInstalled() const { return m_notifier != nullptr; }

private:
    void readSignals();

    std::function<void(int)> m_quit;
    int m_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace tovik
