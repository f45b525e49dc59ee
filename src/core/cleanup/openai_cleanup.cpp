#include "core/cleanup/openai_cleanup.h"

#include "core/cleanup/cleanup_error.h"
#include "core/cleanup/model_endpoints.h"
#include "core/cleanup/streamed_answer.h"
#include "core/cleanup/write_prompt.h"
#include "core/command/command_prompt.h"
#include "core/keys/key_store.h"

#include <QJsonDocument>

namespace tovik {

namespace {

// The seconds without data after which a model request fails.
constexpr double requestTimeout = 60;

void readUsage(StreamedAnswer& answer, const QJsonObject& event)
{
    const QJsonValue response = event.value(QStringLiteral("response"));
    const QJsonValue usage = response.toObject().value(QStringLiteral("usage"));
    if (!response.isObject() || !usage.isObject())
        return;
    const QJsonObject counts = usage.toObject();
    answer.inputTokens = StreamedAnswer::integer(counts.value(QStringLiteral("input_tokens")));
    answer.cachedInputTokens = StreamedAnswer::integer(
        counts.value(QStringLiteral("input_tokens_details")).toObject().value(QStringLiteral("cached_tokens")));
    answer.outputTokens = StreamedAnswer::integer(counts.value(QStringLiteral("output_tokens")));
}

// One event of the Responses stream; throws on a refusal or an error event.
void apply(StreamedAnswer& answer, const QString& data)
{
    if (data == QStringLiteral("[DONE]"))
        return;
    const auto event = StreamedAnswer::event(data);
    if (!event)
        return;
    const QString type = event->value(QStringLiteral("type")).toString();
    if (type == QStringLiteral("response.output_text.delta")) {
        const QJsonValue delta = event->value(QStringLiteral("delta"));
        if (delta.isString())
            answer.append(delta.toString());
    } else if (type == QStringLiteral("response.completed") || type == QStringLiteral("response.incomplete")) {
        if (type == QStringLiteral("response.incomplete"))
            answer.incomplete = true;
        readUsage(answer, *event);
    } else if (type == QStringLiteral("response.refusal.delta") || type == QStringLiteral("response.refusal.done")) {
        const auto message = StreamedAnswer::stringAt(*event, {"delta"});
        throw CleanupError::refused(message.value_or(StreamedAnswer::stringAt(*event, {"refusal"}).value_or(QString())));
    } else if (type == QStringLiteral("response.failed") || type == QStringLiteral("error")) {
        auto message = StreamedAnswer::stringAt(*event, {"response", "error", "message"});
        if (!message)
            message = StreamedAnswer::stringAt(*event, {"error", "message"});
        if (!message)
            message = StreamedAnswer::stringAt(*event, {"message"});
        throw CleanupError::badResponse(message.value_or(data));
    }
}

} // namespace

OpenAICleanup::OpenAICleanup(QString model, std::optional<QString> reasoningEffort, std::optional<QString> serviceTier)
    : m_model(std::move(model))
    , m_reasoningEffort(std::move(reasoningEffort))
    , m_serviceTier(std::move(serviceTier))
    , m_endpoint(ModelEndpoints::openAIResponses())
{
}

QString OpenAICleanup::id() const
{
    return QStringLiteral("openai/") + m_model + (m_serviceTier ? QLatin1Char('+') + *m_serviceTier : QString());
}

QJsonObject OpenAICleanup::requestBody(const QString& system, const QString& user, qint64 maxOutputTokens) const
{
    QJsonObject body{
        {QStringLiteral("model"), m_model},
        {QStringLiteral("instructions"), system},
        {QStringLiteral("input"), user},
        {QStringLiteral("stream"), true},
        {QStringLiteral("store"), false},
        {QStringLiteral("max_output_tokens"), maxOutputTokens},
        {QStringLiteral("prompt_cache_key"), promptCacheKey(system)},
    };
    if (m_reasoningEffort)
        body.insert(QStringLiteral("reasoning"), QJsonObject{{QStringLiteral("effort"), *m_reasoningEffort}});
    if (m_serviceTier)
        body.insert(QStringLiteral("service_tier"), *m_serviceTier);
    return body;
}

QString OpenAICleanup::promptCacheKey(const QString& system)
{
    if (system == CommandPrompt::system())
        return QStringLiteral("tovik-command-c1.4");
    if (system == WritePrompt::system())
        return QStringLiteral("tovik-write-w1.5");
    return QStringLiteral("tovik-cleanup-v1.3");
}

CleanupOutput OpenAICleanup::clean(const QString& system, const QString& user, qint64 maxOutputTokens) const
{
    const QString key = KeyStore::requireKey(APIService::openai);
    HttpRequest request;
    request.url = m_endpoint;
    request.method = "POST";
    request.timeout = requestTimeout;
    request.setHeader("Authorization", "Bearer " + key.toUtf8());
    request.setHeader("Content-Type", "application/json");
    request.body = QJsonDocument(requestBody(system, user, maxOutputTokens)).toJson(QJsonDocument::Compact);
    return readStream(request, provider(), m_model);
}

CleanupOutput OpenAICleanup::readStream(const HttpRequest& request, const QString& provider, const QString& model,
                                        ResponseCheck check)
{
    StreamedAnswer answer;
    readEventData(request, check, [&](const QString& data) { apply(answer, data); });
    return answer.finish(provider, model);
}

} // namespace tovik
