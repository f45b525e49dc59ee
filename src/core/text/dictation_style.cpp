#include "core/text/dictation_style.h"

#include "core/settings/setting_keys.h"
#include "core/text/unicode_text.h"

namespace tovik::DictationStyle {

namespace {

struct ToneText {
    Tone tone;
    const char16_t* raw;
    const char16_t* name;
    const char16_t* how;
    const char16_t* hint;
};

// clang-format off
const ToneText toneTexts[] = {
    {Tone::formal, u"formal", u"Formal", u"Capitals and full punctuation",
     u"formal: capitals and full punctuation, a period at the end of every sentence; contractions may be written out (I'll \u2192 I will); never add words the speaker didn't say"},
    {Tone::casual, u"casual", u"Casual", u"Capitals, lighter punctuation",
     u"casual: capitals, lighter punctuation; no period at the end of a message's last sentence; keep contractions"},
    {Tone::veryCasual, u"veryCasual", u"Very casual", u"Lowercase, light punctuation",
     u"very casual: all lowercase, including the first word and \"i\"; keep question marks, drop periods and most commas"},
    {Tone::excited, u"excited", u"Excited", u"More exclamation marks",
     u"excited: capitals and full punctuation; end the upbeat sentences with an exclamation mark instead of a period"},
};

struct CleanupText {
    Cleanup cleanup;
    const char16_t* raw;
    const char16_t* name;
    const char16_t* how;
    const char16_t* hint;
};

const CleanupText cleanupTexts[] = {
    {Cleanup::none, u"none", u"None", u"Writes exactly what you said", nullptr},
    {Cleanup::light, u"light", u"Light", u"Drops filler words, fixes grammar", nullptr},
    {Cleanup::medium, u"medium", u"Medium", u"Tightens it for clarity",
     u"medium: also tighten the wording for clarity: drop hedges and words that repeat a point, keep the meaning, the language and the speaker's voice"},
};

struct ContextText {
    Context context;
    const char16_t* raw;
    const char16_t* title;
};

const ContextText contextTexts[] = {
    {Context::personal, u"personal", u"Personal messages"},
    {Context::work, u"work", u"Work messages"},
    {Context::email, u"email", u"Email"},
    {Context::other, u"other", u"Other"},
};
// clang-format on

const ToneText& textOf(Tone tone) { return toneTexts[int(tone)]; }
const CleanupText& textOf(Cleanup cleanup) { return cleanupTexts[int(cleanup)]; }
const ContextText& textOf(Context context) { return contextTexts[int(context)]; }

QString str(const char16_t* text) { return QString::fromUtf16(text); }

} // namespace

const QList<Context>& allContexts()
{
    static const QList<Context> list = {Context::personal, Context::work, Context::email, Context::other};
    return list;
}

const QList<Tone>& allTones()
{
    static const QList<Tone> list = {Tone::formal, Tone::casual, Tone::veryCasual, Tone::excited};
    return list;
}

const QList<Cleanup>& allCleanups()
{
    static const QList<Cleanup> list = {Cleanup::none, Cleanup::light, Cleanup::medium};
    return list;
}

QString rawValue(Context context) { return str(textOf(context).raw); }
QString rawValue(Tone tone) { return str(textOf(tone).raw); }
QString rawValue(Cleanup cleanup) { return str(textOf(cleanup).raw); }

std::optional<Context> contextFromRaw(const QString& raw)
{
    for (const auto& t : contextTexts)
        if (raw == str(t.raw))
            return t.context;
    return std::nullopt;
}

std::optional<Tone> toneFromRaw(const QString& raw)
{
    for (const auto& t : toneTexts)
        if (raw == str(t.raw))
            return t.tone;
    return std::nullopt;
}

std::optional<Cleanup> cleanupFromRaw(const QString& raw)
{
    for (const auto& t : cleanupTexts)
        if (raw == str(t.raw))
            return t.cleanup;
    return std::nullopt;
}

QString title(Context context) { return str(textOf(context).title); }
QString name(Tone tone) { return str(textOf(tone).name); }
QString how(Tone tone) { return str(textOf(tone).how); }
QString hint(Tone tone) { return str(textOf(tone).hint); }
QString name(Cleanup cleanup) { return str(textOf(cleanup).name); }
QString how(Cleanup cleanup) { return str(textOf(cleanup).how); }

std::optional<QString> hint(Cleanup cleanup)
{
    const auto* text = textOf(cleanup).hint;
    return text ? std::optional<QString>(str(text)) : std::nullopt;
}

const QSet<QString>& workChat()
{
    static const QSet<QString> ids = {
        // Slack
        QStringLiteral("com.tinyspeck.slackmacgap"), QStringLiteral("slack"), QStringLiteral("com.slack.slack"),
        // Microsoft Teams
        QStringLiteral("com.microsoft.teams"), QStringLiteral("com.microsoft.teams2"),
        QStringLiteral("teams-for-linux"), QStringLiteral("com.github.ismaelmartinez.teams_for_linux"),
    };
    return ids;
}

QString toneKey(Context context) { return SettingKeys::styleTonePrefix + rawValue(context); }
QString cleanupKey() { return SettingKeys::styleCleanup; }

QList<Tone> tones(Context context)
{
    if (context == Context::personal)
        return {Tone::formal, Tone::casual, Tone::veryCasual};
    return {Tone::formal, Tone::casual, Tone::excited};
}

Tone defaultTone(Context context)
{
    return context == Context::personal || context == Context::work ? Tone::casual : Tone::formal;
}

std::optional<Context> context(const std::optional<Place>& place)
{
    if (!place)
        return Context::other;
    const QString title = unicode::lower(place->windowTitle.value_or(QString()));
    if (place->style != AppStyle::code) {
        // Title words come before the application's class: LinkedIn in a browser is work.
        const std::pair<const char16_t*, Context> titleWords[] = {
            {u"instagram", Context::personal}, {u"telegram", Context::personal},
            {u"linkedin", Context::work}, {u"microsoft teams", Context::work},
        };
        for (const auto& [word, found] : titleWords)
            if (title.contains(str(word)))
                return found;
    }
    switch (place->style) {
    case AppStyle::code:
        return std::nullopt;
    case AppStyle::document:
    case AppStyle::neutral:
        return Context::other;
    case AppStyle::email:
        return Context::email;
    case AppStyle::chat: {
        const QString id = unicode::lower(place->bundleID.value_or(QString()));
        const bool work = workChat().contains(id) || title.contains(QStringLiteral("slack"))
            || title.contains(QStringLiteral("teams"));
        return work ? Context::work : Context::personal;
    }
    }
    return Context::other;
}

std::optional<Tone> storedTone(Context context, const Store& store)
{
    const auto raw = store.read ? store.read(toneKey(context)) : std::nullopt;
    return raw ? toneFromRaw(*raw) : std::nullopt;
}

Tone tone(Context context, const Store& store)
{
    return storedTone(context, store).value_or(defaultTone(context));
}

void setTone(Tone tone, Context context, const Store& store)
{
    if (store.write)
        store.write(toneKey(context), rawValue(tone));
}

Cleanup cleanup(const Store& store)
{
    const auto raw = store.read ? store.read(cleanupKey()) : std::nullopt;
    return raw ? cleanupFromRaw(*raw).value_or(defaultCleanup) : defaultCleanup;
}

void setCleanup(Cleanup cleanup, const Store& store)
{
    if (store.write)
        store.write(cleanupKey(), rawValue(cleanup));
}

Choice choice(const std::optional<Place>& place, const Store& store)
{
    const auto kind = context(place);
    return Choice{kind ? storedTone(*kind, store) : std::nullopt, cleanup(store)};
}

} // namespace tovik::DictationStyle
