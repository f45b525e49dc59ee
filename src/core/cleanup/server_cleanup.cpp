#include "core/cleanup/server_cleanup.h"

#include "core/account/backend_url.h"
#include "core/cleanup/cleanup_error.h"
#include "core/cleanup/openai_cleanup.h"
#include "core/command/command_prompt.h"
#include "core/providers/server_session.h"
#include "core/text/icu_regex.h"
#include "core/text/unicode_text.h"

#include <QJsonDocument>

namespace tovik {

namespace {

constexpr double requestTimeout = 60;

struct ModeName {
    ServerCleanup::Mode mode;
    const char16_t* raw;
};

constexpr ModeName modeNames[] = {
    {ServerCleanup::Mode::cleanup, u"cleanup"},
    {ServerCleanup::Mode::command, u"command"},
    {ServerCleanup::Mode::write, u"write"},
};

QUrl cleanupURL()
{
    return ServerSession::functionURL(QStringLiteral("cleanup"));
}

qint64 wordCount(QStringView text)
{
    return unicode::splitWhere(text, unicode::isWhiteSpace).size();
}

// Refuses a command or write answer made by a prompt of another mode: its text would be
// placed as if it were a rewrite (or a new text) when it is not.
ResponseCheck promptVersionCheck(ServerCleanup::Mode mode)
{
    if (mode == ServerCleanup::Mode::cleanup)
        return {};
    const QChar expected = mode == ServerCleanup::Mode::command ? QLatin1Char('c') : QLatin1Char('w');
    return [mode, expected](const HttpResponse& response) {
        const bool present = std::any_of(response.headers.cbegin(), response.headers.cend(), [](const HttpHeader& h) {
            return h.first.compare("x-prompt-version", Qt::CaseInsensitive) == 0;
        });
        const QString version = QString::fromUtf8(response.header("x-prompt-version"));
        if (present && !version.startsWith(expected))
            throw CleanupError::badResponse(QStringLiteral("Server ran prompt ") + version + QStringLiteral(" for ")
                                            + ServerCleanup::rawValue(mode));
    };
}

} // namespace

QString ServerCleanup::rawValue(Mode mode)
{
    for (const auto& entry : modeNames)
        if (entry.mode == mode)
            return QString::fromUtf16(entry.raw);
    return {};
}

std::optional<ServerCleanup::Mode> ServerCleanup::modeFromRaw(const QString& raw)
{
    for (const auto& entry : modeNames)
        if (raw == QStringView(entry.raw))
            return entry.mode;
    return std::nullopt;
}

ServerCleanup::ServerCleanup(Mode mode)
    : m_mode(mode)
{
}

std::optional<QUrl> ServerCleanup::warmURL() const
{
    return cleanupURL();
}

HttpRequest ServerCleanup::request(const QString& user, qint64 maxOutputTokens, const QString& pass, Mode mode)
{
    QJsonObject body{
        {QStringLiteral("input"), user},
        {QStringLiteral("max_output_tokens"), maxOutputTokens},
        {QStringLiteral("words"), mode == Mode::cleanup ? spokenWords(user) : CommandPrompt::words(user)},
    };
    if (mode != Mode::cleanup)
        body.insert(QStringLiteral("mode"), rawValue(mode));

    HttpRequest request;
    request.url = cleanupURL();
    request.method = "POST";
    request.timeout = requestTimeout;
    request.setHeader("Authorization", "Bearer " + pass.toUtf8());
    request.setHeader("Content-Type", "application/json");
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return request;
}

qint64 ServerCleanup::spokenWords(const QString& message)
{
    const QString open = QStringLiteral("<transcript>");
    const qsizetype start = message.indexOf(open);
    const qsizetype end = start < 0 ? -1 : message.indexOf(QStringLiteral("</transcript>"), start + open.size());
    if (end < 0)
        return wordCount(message);
    static const auto marker = IcuRegex::compile(QStringLiteral(R"(\[pause [0-9.]+s\])"));
    const QStringView inside = QStringView(message).mid(start + open.size(), end - start - open.size());
    return wordCount(marker ? marker->replaceAll(inside, u" ") : inside.toString());
}

CleanupOutput ServerCleanup::clean(const QString&, const QString& user, qint64 maxOutputTokens) const
{
    const auto credentials = ServerSession::current();
    if (!credentials)
        throw CleanupError::badResponse(QStringLiteral("Not signed in"));
    return OpenAICleanup::readStream(request(user, maxOutputTokens, credentials->cleanupPass, m_mode), provider(),
                                     model(), promptVersionCheck(m_mode));
}

} // namespace tovik
