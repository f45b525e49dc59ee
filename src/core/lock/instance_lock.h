#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

namespace tovik {

// The single-instance lock: an exclusive flock on a small file (normally "running.lock" in
// the support folder) held for the life of the process. The file holds the holder's process
// id and, once it begins to quit, the word "quitting". flock belongs to the open file, so a
// second open conflicts even within one process; the lock ends with the process, however
// it ends, so a file left by a copy that died blocks nothing. Main thread only.
class InstanceLock {
public:
    struct Acquired {
        bool operator==(const Acquired&) const = default;
    };
    struct Held {
        std::optional<int32_t> by; // as written in the file; none when it holds no number
        bool quitting = false;
        bool operator==(const Held&) const = default;
    };
    struct Unavailable {
        QString message; // the system's text for the error
        bool operator==(const Unavailable&) const = default;
    };
    using Outcome = std::variant<Acquired, Held, Unavailable>;

    explicit InstanceLock(QString url);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    const QString& url() const { return m_url; }
    int fd() const { return m_fd; }

    Outcome acquire();
    // Rewrites the file as "<pid> quitting"; nothing unless the lock is held.
    void markQuitting();
    void release();

    // Whether some process holds the lock on the file, without taking it or writing to it.
    static bool isHeld(const QString& url);

    // Reads who holds the lock from the file's text.
    static Held parseHolder(const QString& text);

private:
    void writeContent(const QString& text);

    QString m_url;
    int m_fd = -1;
};

} // namespace tovik
