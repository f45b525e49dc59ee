#include "core/lock/instance_lock.h"
#include "core/concurrency/main_thread.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tovik {

namespace {

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

std::optional<int32_t> parseProcessId(const QString& word)
{
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(word).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = word.toLongLong(&ok);
    if (!ok || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return int32_t(value);
}

InstanceLock::Held readHolder(const QString& path)
{
    QFile file(path);
    const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    return InstanceLock::parseHolder(text);
}

} // namespace

InstanceLock::InstanceLock(QString url)
    : m_url(std::move(url))
{
}

InstanceLock::~InstanceLock()
{
    release();
}

InstanceLock::Outcome InstanceLock::acquire()
{
    MainThread::assertCurrent("InstanceLock::acquire");
    if (m_fd >= 0)
        return Acquired{};
    const QByteArray path = QFile::encodeName(m_url);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return Unavailable{systemText(errno)};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return readHolder(m_url);
        return Unavailable{systemText(error)};
    }
    m_fd = fd;
    writeContent(QString::number(::getpid()));
    return Acquired{};
}

void InstanceLock::markQuitting()
{
    writeContent(QString::number(::getpid()) + QStringLiteral(" quitting"));
}

void InstanceLock::release()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
}

bool InstanceLock::isHeld(const QString& url)
{
    const int fd = ::open(QFile::encodeName(url).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // also drops the shared lock when it was granted
    return held;
}

InstanceLock::Held InstanceLock::parseHolder(const QString& text)
{
    QStringList words;
    QString word;
    for (const QChar c : text + QLatin1Char(' ')) {
        if (!c.isSpace()) {
            word += c;
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    Held holder;
    if (!words.isEmpty())
        holder.by = parseProcessId(words[0]);
    holder.quitting = words.size() > 1 && words[1] == QStringLiteral("quitting");
    return holder;
}

void InstanceLock::writeContent(const QString& text)
{
    if (m_fd < 0)
        return;
    // Best effort: the lock, not the text, marks a running copy.
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    [[maybe_unused]] const int truncated = ::ftruncate(m_fd, 0);
    [[maybe_unused]] const ssize_t written = ::pwrite(m_fd, bytes.constData(), size_t(bytes.size()), 0);
}

} // namespace tovik
