#include "core/cleanup/anthropic_cleanup.h"

#include "core/cleanup/cleanup_error.h"
#include "core/cleanup/model_endpoints.h"
#include "core/cleanup/streamed_answer.h"
#include "core/keys/key_store.h"
#include "core/cleanup/event_reading.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tovik {

namespace {

// The seconds without data after which a model request fails.
constexpr double requestTimeout = 60;

QJsonObject typed(const QString& type)
{
    return {{QStringLiteral("type"), type}};
}

// One event of the Messages stream; throws on a refusal or an error event.
void apply(StreamedAnswer& answer, const QString& data)
{
    const auto event = StreamedAnswer::event(data);
    if (!event)
        return;
    const QString type = event->value(QStringLiteral("type")).toString();
    if (type == QStringLiteral("message_start")) {
        const QJsonValue message = event->value(QStringLiteral("message"));
        const QJsonValue usage = message.toObject().value(QStringLiteral("usage"));
        if (message.isObject() && usage.isObject()) {
            answer.inputTokens = StreamedAnswer::integer(usage.toObject().value(QStringLiteral("input_tokens")));
            answer.cachedInputTokens =
                StreamedAnswer::integer(usage.toObject().value(QStringLiteral("cache_read_input_tokens")));
        }
    } else if (type == QStringLiteral("content_block_delta")) {
        const QJsonValue delta = event->value(QStringLiteral("delta"));
        if (StreamedAnswer::stringAt(*event, {"delta", "type"}) == QStringLiteral("text_delta")
            && delta.toObject().value(QStringLiteral("text")).isString())
            answer.append(delta.toObject().value(QStringLiteral("text")).toString());
    } else if (type == QStringLiteral("message_delta")) {
        const auto stopReason = StreamedAnswer::stringAt(*event, {"delta", "stop_reason"});
        if (stopReason == QStringLiteral("refusal"))
            throw CleanupError::refused(QStringLiteral("stop_reason=refusal"));
        if (stopReason == QStringLiteral("max_tokens"))
            answer.incomplete = true;
        const QJsonValue usage = event->value(QStringLiteral("usage"));
        if (usage.isObject())
            answer.outputTokens = StreamedAnswer::integer(usage.toObject().value(QStringLiteral("output_tokens")));
    } else if (type == QStringLiteral("error")) {
        throw CleanupError::badResponse(StreamedAnswer::stringAt(*event, {"error", "message"}).value_or(data));
    }
}

} // namespace

AnthropicCleanup::AnthropicCleanup(QString model)
    : m_model(std::move(model))
    , m_endpoint(ModelEndpoints::anthropicMessages())
{
}

QJsonObject AnthropicCleanup::requestBody(const QString& system, const QString& user, qint64 maxOutputTokens) const
{
    QJsonObject systemBlock = typed(QStringLiteral("text"));
    systemBlock.insert(QStringLiteral("text"), system);
    systemBlock.insert(QStringLiteral("cache_control"), typed(QStringLiteral("ephemeral")));
    return {
        {QStringLiteral("model"), m_model},
        {QStringLiteral("max_tokens"), maxOutputTokens},
        {QStringLiteral("stream"), true},
        {QStringLiteral("thinking"), typed(QStringLiteral("disabled"))},
        {QStringLiteral("system"), QJsonArray{systemBlock}},
        {QStringLiteral("messages"),
         QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), user}}}},
    };
}

CleanupOutput AnthropicCleanup::clean(const QString& system, const QString& user, qint64 maxOutputTokens) const
{
    const QString key = KeyStore::requireKey(APIService::anthropic);
    HttpRequest request;
    request.url = m_endpoint;
    request.method = "POST";
    request.timeout = requestTimeout;
    request.setHeader("x-api-key", key.toUtf8());
    request.setHeader("anthropic-version", "2023-06-01");
    request.setHeader("content-type", "application/json");
    request.body = QJsonDocument(requestBody(system, user, maxOutputTokens)).toJson(QJsonDocument::Compact);

    StreamedAnswer answer;
    readEventData(request, {}, [&](const QString& data) { apply(answer, data); });
    return answer.finish(provider(), m_model);
}

} // namespace tovik
