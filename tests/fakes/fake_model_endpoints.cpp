#include "fakes/fake_model_endpoints.h"

#include <QJsonDocument>

namespace tovik::fakes {

namespace {

QJsonObject typed(const char* type)
{
    return {{QStringLiteral("type"), QString::fromLatin1(type)}};
}

} // namespace

Chunk jsonEvent(const QJsonObject& object, int pauseMs)
{
    const QByteArray data = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return {sseEvent(data, object.value(QStringLiteral("type")).toString().toUtf8()), pauseMs};
}

Chunk openAIDelta(const QString& text, int pauseMs)
{
    QJsonObject event = typed("response.output_text.delta");
    event.insert(QStringLiteral("delta"), text);
    return jsonEvent(event, pauseMs);
}

QList<Chunk> openAIAnswer(const QStringList& deltas, TokenUsage usage, bool incomplete, int firstPauseMs)
{
    QList<Chunk> chunks{jsonEvent(typed("response.created"), firstPauseMs)};
    for (const QString& delta : deltas)
        chunks.append(openAIDelta(delta));
    QJsonObject done = typed(incomplete ? "response.incomplete" : "response.completed");
    done.insert(QStringLiteral("response"),
                QJsonObject{{QStringLiteral("usage"),
                             QJsonObject{{QStringLiteral("input_tokens"), usage.input},
                                         {QStringLiteral("input_tokens_details"),
                                          QJsonObject{{QStringLiteral("cached_tokens"), usage.cached}}},
                                         {QStringLiteral("output_tokens"), usage.output}}}});
    chunks.append(jsonEvent(done));
    return chunks;
}

Chunk anthropicDelta(const QString& text, int pauseMs)
{
    QJsonObject event = typed("content_block_delta");
    event.insert(QStringLiteral("index"), 0);
    event.insert(QStringLiteral("delta"), QJsonObject{{QStringLiteral("type"), QStringLiteral("text_delta")},
                                                      {QStringLiteral("text"), text}});
    return jsonEvent(event, pauseMs);
}

QList<Chunk> anthropicAnswer(const QStringList& deltas, TokenUsage usage, const QString& stopReason, int firstPauseMs)
{
    QJsonObject start = typed("message_start");
    start.insert(QStringLiteral("message"),
                 QJsonObject{{QStringLiteral("usage"),
                              QJsonObject{{QStringLiteral("input_tokens"), usage.input},
                                          {QStringLiteral("cache_read_input_tokens"), usage.cached}}}});
    QList<Chunk> chunks{jsonEvent(start, firstPauseMs)};
    for (const QString& delta : deltas)
        chunks.append(anthropicDelta(delta));
    QJsonObject end = typed("message_delta");
    end.insert(QStringLiteral("delta"), QJsonObject{{QStringLiteral("stop_reason"), stopReason}});
    end.insert(QStringLiteral("usage"), QJsonObject{{QStringLiteral("output_tokens"), usage.output}});
    chunks.append(jsonEvent(end));
    chunks.append(jsonEvent(typed("message_stop")));
    return chunks;
}

} // namespace tovik::fakes
