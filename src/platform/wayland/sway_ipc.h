#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::platform {

// sway's IPC wire format: "i3-ipc", the payload's length and the message type (both 32-bit,
// in the machine's byte order), then the JSON payload. Events carry the high bit in the type.
namespace SwayIpc {

inline constexpr quint32 runCommand = 0;
inline constexpr quint32 subscribe = 2;
inline constexpr quint32 getTree = 4;
inline constexpr quint32 eventBit = 0x80000000u;
inline constexpr quint32 windowEvent = eventBit | 3;
inline constexpr quint32 bindingEvent = eventBit | 5;
inline constexpr qsizetype headerSize = 14;
// A reply larger than this is a broken stream, not a tree.
inline constexpr quint32 maxPayload = 64u << 20;

struct Message {
    quint32 type = 0;
    QByteArray payload;

    bool operator==(const Message&) const = default;
};

QByteArray frame(quint32 type, const QByteArray& payload);

// Takes the whole messages off the front of `buffer`, leaving a partial one there. Sets `broken`
// when the stream is not sway's (a wrong magic or an absurd length): nothing more can be read.
QList<Message> takeMessages(QByteArray& buffer, bool& broken);

// The `nop` word a binding event ran ("tovik-down" from "nop tovik-down"); none for others.
std::optional<QString> nopWordOfBinding(const QByteArray& payload);

// Whether every command of a run_command reply succeeded.
bool commandsSucceeded(const QByteArray& reply);

// A blocking connection to sway's socket, for commands and queries.
class Connection {
public:
    static std::optional<Connection> open(const QString& socketPath);
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    ~Connection();

    // Sends one message and reads its reply; none when the socket failed or timed out.
    std::optional<QByteArray> request(quint32 type, const QByteArray& payload, int timeoutMs = 1000);
    // For a subscription: sends without waiting, then events are read with readEvents().
    bool send(quint32 type, const QByteArray& payload);
    // Reads what has arrived without blocking; `broken` when the compositor went away.
    QList<Message> readAvailable(bool& broken);
    int fd() const { return m_fd; }

private:
    explicit Connection(int fd) : m_fd(fd) {}
    int m_fd = -1;
    QByteArray m_buffer;
};

// Runs the commands over a connection of its own (one command per entry: over IPC a comma
// ends a rule and runs the rest on the focused window); false unless every one succeeded.
bool runCommands(const QString& socketPath, const QStringList& commands);

} // namespace SwayIpc

} // namespace tovik::platform
