#pragma once

#include "core/concurrency/serial_queue.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace tovik {

// Appends lines to the log file on a serial queue of its own, so that callers never wait
// for the disk. The file is opened with the first line (created with mode 0600) and kept
// open; while it cannot be opened, lines are dropped and the next line tries again.
class LogWriter {
public:
    // `locate` names the file (and makes its folder); it is asked on each opening attempt.
    explicit LogWriter(std::function<QString()> locate);
    // Writes what is queued, then closes the file.
    ~LogWriter();
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    void append(QByteArray line);
    // Waits until every line queued so far has been written (or dropped).
    void flush();

private:
    void write(const QByteArray& line);

    std::function<QString()> m_locate;
    int m_fd = -1; // touched on the queue only
    SerialQueue m_queue;
};

} // namespace tovik
