#include "core/cleanup/cleanup_registry.h"

#include "core/cleanup/anthropic_cleanup.h"
#include "core/cleanup/openai_cleanup.h"
#include "core/keys/api_service.h"
#include "core/keys/key_store.h"
#include "core/providers/server_session.h"

namespace tovik::Providers {

namespace {

// Splits at the first separator that ends a non-empty piece, dropping empty pieces: the
// rest after that separator is one piece, separators and all.
QStringList splitOnce(const QString& text, QChar separator)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == separator)
        ++start;
    if (start == text.size())
        return {};
    const qsizetype at = text.indexOf(separator, start);
    if (at < 0)
        return {text.mid(start)};
    QStringList pieces{text.mid(start, at - start)};
    if (at + 1 < text.size())
        pieces.append(text.mid(at + 1));
    return pieces;
}

} // namespace

const QList<CleanupChoice>& cleanupChoices()
{
    static const QList<CleanupChoice> choices = {
        {QStringLiteral("openai/gpt-6-luna+fast"), QStringLiteral("OpenAI GPT-6 Luna, Fast mode")},
        {QStringLiteral("openai/gpt-6-luna"), QStringLiteral("OpenAI GPT-6 Luna (reasoning off)")},
        {QStringLiteral("openai/gpt-4.1-mini"), QStringLiteral("OpenAI GPT-4.1 mini")},
        {QStringLiteral("openai/gpt-4.1-nano"), QStringLiteral("OpenAI GPT-4.1 nano")},
        {QStringLiteral("anthropic/claude-haiku-5-5"), QStringLiteral("Claude Haiku 5.5")},
        {QStringLiteral("anthropic/claude-sonnet-5-5"), QStringLiteral("Claude Sonnet 5.5 (quality ceiling, eval only)")},
        {QStringLiteral("none"), QStringLiteral("No cleanup (raw transcript)")},
    };
    return choices;
}

CleanupProviderPtr cleanup(const QString& id)
{
    const QStringList parts = splitOnce(id, QLatin1Char('/'));
    if (parts.size() != 2)
        return nullptr;
    const QString& vendor = parts[0];
    if (vendor == QStringLiteral("openai")) {
        const QStringList pieces = splitOnce(parts[1], QLatin1Char('+'));
        if (pieces.isEmpty())
            return nullptr;
        const QString& model = pieces[0];
        const auto tier = pieces.size() > 1 ? std::optional(pieces[1]) : std::nullopt;
        // Reasoning models answer a cleanup fastest with reasoning switched off.
        const auto effort = model.startsWith(QStringLiteral("gpt-4")) ? std::nullopt : std::optional(QStringLiteral("none"));
        return std::make_shared<OpenAICleanup>(model, effort, tier);
    }
    if (vendor == QStringLiteral("anthropic"))
        return std::make_shared<AnthropicCleanup>(parts[1]);
    return nullptr;
}

QString activeCleanup(const QString& chosen)
{
    if (ServerSession::current())
        return chosen;
    const QStringList parts = splitOnce(chosen, QLatin1Char('/'));
    const auto service = parts.isEmpty() ? std::nullopt : apiServiceFromRaw(parts[0]);
    if (service && KeyStore::key(*service) && cleanup(chosen))
        return chosen;
    return QStringLiteral("none");
}

} // namespace tovik::Providers
