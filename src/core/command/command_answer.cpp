#include "core/command/command_answer.h"

#include "core/text/unicode_text.h"

#include <QSet>
#include <utility>

namespace tovik::CommandAnswer {

namespace {

struct ReadText {
    Read read;
    const char* raw;
    const char* source; // the words of the source line; none for clipboard and nothing
};

constexpr ReadText readTexts[] = {
    {Read::selection, "selection", "your selection"},
    {Read::screen, "screen", "the screen"},
    {Read::draft, "draft", "your draft"},
    {Read::screenAndDraft, "screenAndDraft", "the screen and your draft"},
    {Read::clipboard, "clipboard", nullptr},
    {Read::nothing, "nothing", nullptr},
};

// Window-title words of web applications, in order of precedence.
constexpr std::pair<const char*, const char*> places[] = {
    {"gmail", "Gmail"},   {"outlook", "Outlook"},         {"slack", "Slack"},         {"whatsapp", "WhatsApp"},
    {"microsoft teams", "Teams"}, {"linkedin", "LinkedIn"}, {"google docs", "Google Docs"}, {"notion", "Notion"},
    {"chatgpt", "ChatGPT"}, {"claude", "Claude"},
};

const QSet<QString>& browsers()
{
    static const QSet<QString> set{
        QStringLiteral("com.google.chrome"),      QStringLiteral("com.apple.safari"),
        QStringLiteral("company.thebrowser.browser"), QStringLiteral("com.brave.browser"),
        QStringLiteral("com.microsoft.edgemac"),  QStringLiteral("org.mozilla.firefox"),
        QStringLiteral("com.operasoftware.opera"), QStringLiteral("com.vivaldi.vivaldi"),
        // The same browsers by their window class on Linux.
        QStringLiteral("google-chrome"), QStringLiteral("chromium"), QStringLiteral("chromium-browser"),
        QStringLiteral("firefox"), QStringLiteral("brave-browser"), QStringLiteral("microsoft-edge"),
        QStringLiteral("opera"), QStringLiteral("vivaldi-stable"),
    };
    return set;
}

} // namespace

QString rawValue(Read read)
{
    for (const auto& entry : readTexts)
        if (entry.read == read)
            return QString::fromLatin1(entry.raw);
    return {};
}

std::optional<Read> readOf(const QString& raw)
{
    for (const auto& entry : readTexts)
        if (raw == QLatin1String(entry.raw))
            return entry.read;
    return std::nullopt;
}

std::optional<QString> place(const std::optional<QString>& appName, const std::optional<QString>& bundleID,
                             const std::optional<QString>& windowTitle)
{
    const QString bundle = unicode::lower(bundleID.value_or(QString()));
    if (browsers().contains(bundle) && windowTitle) {
        const QString title = unicode::lower(*windowTitle);
        for (const auto& [word, name] : places)
            if (title.contains(QLatin1String(word)))
                return QString::fromLatin1(name);
    }
    if (bundle.startsWith(QLatin1String("com.microsoft.teams")))
        return QStringLiteral("Teams");
    if (appName) {
        const QString name = unicode::trimmedHorizontal(*appName);
        if (!name.isEmpty())
            return name;
    }
    return std::nullopt;
}

std::optional<QString> sourceLine(const std::optional<QString>& place, Read read)
{
    if (read == Read::nothing)
        return std::nullopt;
    if (read == Read::clipboard)
        return QStringLiteral("Read from: what you copied");
    for (const auto& entry : readTexts)
        if (entry.read == read) {
            const QString source = QString::fromLatin1(entry.source);
            return QStringLiteral("Read from: ") + (place ? *place + QStringLiteral(", ") + source : source);
        }
    return std::nullopt;
}

} // namespace tovik::CommandAnswer
