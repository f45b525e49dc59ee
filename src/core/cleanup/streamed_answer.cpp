#include "core/cleanup/streamed_answer.h"

#include "core/cleanup/cleanup_error.h"
#include "core/concurrency/clock.h"
#include "core/text/unicode_text.h"

#include <QJsonDocument>
#include <cmath>

namespace tovik {

StreamedAnswer::StreamedAnswer()
    : m_start(Clock::current().uptime())
{
}

void StreamedAnswer::append(const QString& fragment)
{
    if (!m_firstToken)
        m_firstToken = Clock::current().uptime() - m_start;
    m_text += fragment;
}

CleanupOutput StreamedAnswer::finish(const QString& provider, const QString& model) const
{
    const QString text = unicode::trimmedWhiteSpace(m_text);
    if (text.isEmpty())
        throw CleanupError::empty();
    return {text, provider, model, inputTokens, cachedInputTokens, outputTokens, m_firstToken,
            Clock::current().uptime() - m_start, incomplete};
}

std::optional<QJsonObject> StreamedAnswer::event(const QString& data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data.toUtf8());
    if (!document.isObject() || !document.object().value(QStringLiteral("type")).isString())
        return std::nullopt;
    return document.object();
}

std::optional<QString> StreamedAnswer::stringAt(const QJsonObject& object, std::initializer_list<const char*> keys)
{
    QJsonValue value = object;
    for (const char* key : keys) {
        if (!value.isObject())
            return std::nullopt;
        value = value.toObject().value(QLatin1StringView(key));
    }
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<qint64> StreamedAnswer::integer(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != std::floor(number) || std::abs(number) > 9.0e15)
        return std::nullopt;
    return value.toInteger();
}

} // namespace tovik
