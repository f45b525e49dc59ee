#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace tovik {

struct SseEvent {
    std::optional<QString> event;
    QString data;

    bool operator==(const SseEvent&) const = default;
};

// Splits a body into lines that end at a line feed, a carriage return or the pair of them,
// across the chunks it arrives in. Empty lines are passed on too.
class LineReader {
public:
    // Far beyond any event of the services, small enough that a server cannot fill memory.
    static constexpr qsizetype defaultMaxLine = 1024 * 1024;

    explicit LineReader(qsizetype maxLine = defaultMaxLine)
        : m_maxLine(maxLine)
    {
    }

    // Calls onLine for each line the bytes complete; stops early when onLine returns false,
    // or when a line grows past the limit (overflowed() then tells), and then returns false.
    bool feed(QByteArrayView bytes, const std::function<bool(const QByteArray&)>& onLine);
    // The last line of a body that did not end with a line end.
    std::optional<QByteArray> finish();
    bool overflowed() const { return m_overflowed; }
    qsizetype maxLine() const { return m_maxLine; }

private:
    QByteArray m_line;
    qsizetype m_maxLine;
    bool m_afterCarriageReturn = false;
    bool m_overflowed = false;
};

// Reads server-sent events line by line: every "data:" line is an event of its own, named
// by the "event:" line before it, if any; every other line is ignored.
class SseParser {
public:
    std::optional<SseEvent> line(const QString& line);

private:
    std::optional<QString> m_pendingEvent;
};

// The text with blanks (spaces, tabs, other horizontal white space) cut from both ends.
QString trimBlanks(QStringView text);

} // namespace tovik
