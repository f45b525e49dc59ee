#include "core/net/sse_parser.h"

namespace tovik {

namespace {

bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QString trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

bool LineReader::feed(QByteArrayView bytes, const std::function<bool(const QByteArray&)>& onLine)
{
    for (const char c : bytes) {
        if (c == '\n' && m_afterCarriageReturn) {
            m_afterCarriageReturn = false; // the second half of a CR LF pair
            continue;
        }
        m_afterCarriageReturn = c == '\r';
        if (c == '\n' || c == '\r') {
            const QByteArray line = std::exchange(m_line, {});
            if (!onLine(line))
                return false;
            continue;
        }
        m_line.append(c);
        if (m_line.size() > m_maxLine) {
            m_overflowed = true;
            m_line.clear();
            return false;
        }
    }
    return true;
}

std::optional<QByteArray> LineReader::finish()
{
    if (m_line.isEmpty())
        return std::nullopt;
    return std::exchange(m_line, {});
}

std::optional<SseEvent> SseParser::line(const QString& line)
{
    if (line.startsWith(u"event:")) {
        m_pendingEvent = trimBlanks(QStringView(line).mid(6));
        return std::nullopt;
    }
    if (line.startsWith(u"data:")) {
        SseEvent event{std::exchange(m_pendingEvent, std::nullopt), trimBlanks(QStringView(line).mid(5))};
        return event;
    }
    return std::nullopt;
}

} // namespace tovik
