#include "core/log/log_writer.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tovik {

LogWriter::LogWriter(std::function<QString()> locate)
    : m_locate(std::move(locate))
    , m_queue(QStringLiteral("tovik.log"))
{
}

LogWriter::~LogWriter()
{
    flush();
    if (m_fd >= 0)
        ::close(m_fd);
}

void LogWriter::append(QByteArray line)
{
    m_queue.async([this, line = std::move(line)] { write(line); });
}

void LogWriter::flush()
{
    m_queue.sync([] {});
}

void LogWriter::write(const QByteArray& line)
{
    if (m_fd < 0) {
        const QByteArray path = QFile::encodeName(m_locate());
        m_fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return;
    }
    // A failed write drops the rest of the line; there is nowhere to report it.
    const char* data = line.constData();
    qsizetype left = line.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        left -= written;
    }
}

} // namespace tovik
