#include "core/command/command_personalization.h"

#include "core/text/icu_regex.h"
#include "core/text/unicode_text.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace tovik {

namespace {

template <class E>
struct Named {
    E value;
    const char* raw;
};

constexpr Named<CommandPersonalization::Place> placeNames[] = {
    {CommandPersonalization::Place::personal, "personal"},
    {CommandPersonalization::Place::work, "work"},
    {CommandPersonalization::Place::email, "email"},
    {CommandPersonalization::Place::other, "other"},
};
constexpr Named<CommandPersonalization::Tone> toneNames[] = {
    {CommandPersonalization::Tone::formal, "formal"},
    {CommandPersonalization::Tone::casual, "casual"},
    {CommandPersonalization::Tone::warm, "warm"},
    {CommandPersonalization::Tone::excited, "excited"},
};
constexpr Named<CommandPersonalization::Length> lengthNames[] = {
    {CommandPersonalization::Length::toThePoint, "toThePoint"},
    {CommandPersonalization::Length::short_, "short"},
    {CommandPersonalization::Length::medium, "medium"},
    {CommandPersonalization::Length::detailed, "detailed"},
};
constexpr Named<CommandPersonalization::Emoji> emojiNames[] = {
    {CommandPersonalization::Emoji::never, "never"},
    {CommandPersonalization::Emoji::sometimes, "sometimes"},
};

template <class E, size_t N>
QString rawOf(const Named<E> (&table)[N], E value)
{
    for (const auto& entry : table)
        if (entry.value == value)
            return QString::fromLatin1(entry.raw);
    return {};
}

template <class E, size_t N>
std::optional<E> valueOf(const Named<E> (&table)[N], const QString& raw)
{
    for (const auto& entry : table)
        if (raw == QLatin1String(entry.raw))
            return entry.value;
    return std::nullopt;
}

template <class E, size_t N>
QList<E> allOf(const Named<E> (&table)[N])
{
    QList<E> out;
    for (const auto& entry : table)
        out.append(entry.value);
    return out;
}

// Messaging applications by bundle identifier, with their Linux window classes beside them.
const QSet<QString>& personalApps()
{
    static const QSet<QString> set{
        QStringLiteral("net.whatsapp.whatsapp"), QStringLiteral("desktop.whatsapp"), QStringLiteral("com.apple.mobilesms"),
        QStringLiteral("ru.keepcoder.telegram"), QStringLiteral("com.facebook.archon"),
        QStringLiteral("org.whispersystems.signal-desktop"), QStringLiteral("com.burbn.instagram"),
        QStringLiteral("telegram-desktop"), QStringLiteral("org.telegram.desktop"), QStringLiteral("signal"),
    };
    return set;
}

const QSet<QString>& workApps()
{
    static const QSet<QString> set{
        QStringLiteral("com.tinyspeck.slackmacgap"), QStringLiteral("com.hnc.discord"),
        QStringLiteral("com.microsoft.teams"), QStringLiteral("com.microsoft.teams2"),
        QStringLiteral("slack"), QStringLiteral("discord"),
    };
    return set;
}

} // namespace

const CommandPersonalization& CommandPersonalization::standard()
{
    static const CommandPersonalization value{
        {{Place::personal, Tone::casual}, {Place::work, Tone::casual}, {Place::email, Tone::formal}, {Place::other, Tone::casual}},
        Length::medium, std::nullopt, Emoji::never, QString()};
    return value;
}

CommandPersonalization::Tone CommandPersonalization::tone(Place place) const
{
    if (tones.contains(place))
        return tones.value(place);
    return standard().tones.value(place, Tone::casual);
}

CommandPersonalization::Place CommandPersonalization::placeOf(const std::optional<AppContext>& context)
{
    if (!context)
        return Place::other;
    const QString bundle = unicode::lower(context->bundleID.value_or(QString()));
    if (personalApps().contains(bundle))
        return Place::personal;
    if (workApps().contains(bundle))
        return Place::work;
    const QString title = unicode::lower(context->windowTitle.value_or(QString()));
    for (const char* word : {"whatsapp", "messenger", "telegram"})
        if (title.contains(QLatin1String(word)))
            return Place::personal;
    for (const char* word : {"slack", "teams", "discord"})
        if (title.contains(QLatin1String(word)))
            return Place::work;
    if (context->style() == AppContext::Style::email)
        return Place::email;
    return Place::other;
}

QString CommandPersonalization::promptTag(const std::optional<AppContext>& context) const
{
    QStringList items{toneLead + rawValue(tone(placeOf(context))), QStringLiteral("length: ") + promptName(length)};
    if (replyLanguage)
        items.append(QStringLiteral("reply language: ") + *replyLanguage);
    items.append(QStringLiteral("emoji: ") + rawValue(emoji));
    const QString about = unicode::trimmedWhiteSpace(aboutMe);
    if (!about.isEmpty())
        items.append(QStringLiteral("about me: ")
                     + unicode::graphemePrefix(about, aboutMeLimit).toString().replace(QLatin1Char('\n'), QLatin1Char(' ')));
    return QStringLiteral("<preferences>") + items.join(QStringLiteral("; ")) + QStringLiteral("</preferences>");
}

std::optional<QString> CommandPersonalization::signOff(const QString& text)
{
    // Most texts never name a sign-off (an empty About me above all): they are turned away
    // before the pattern is compiled, which costs more than a page's first frame can spare.
    // Folded as the pattern's case-insensitive match folds, so no match is turned away.
    if (!text.contains(QLatin1String("sign "), Qt::CaseInsensitive))
        return std::nullopt;
    static const auto phrase = IcuRegex::compile(QStringLiteral("sign (?:off|it) as ([^.,\\n]+)"), IcuRegex::CaseInsensitive);
    std::optional<QString> name;
    phrase->forEachMatch(text, [&](const IcuRegex::Match& match) {
        const QString matched = text.mid(match.start, match.end - match.start);
        const qsizetype as = matched.indexOf(QStringLiteral(" as "), 0, Qt::CaseInsensitive);
        const QString rest = unicode::trimmedHorizontal(QStringView(matched).mid(as + 4));
        if (!rest.isEmpty())
            name = rest;
        return false;
    });
    return name;
}

QString CommandPersonalization::rawValue(Place value) { return rawOf(placeNames, value); }
QString CommandPersonalization::rawValue(Tone value) { return rawOf(toneNames, value); }
QString CommandPersonalization::rawValue(Length value) { return rawOf(lengthNames, value); }
QString CommandPersonalization::rawValue(Emoji value) { return rawOf(emojiNames, value); }

QString CommandPersonalization::label(Place value)
{
    switch (value) {
    case Place::personal:
        return QStringLiteral("Personal messages");
    case Place::work:
        return QStringLiteral("Work messages");
    case Place::email:
        return QStringLiteral("Email");
    case Place::other:
        return QStringLiteral("Other");
    }
    return {};
}

QString CommandPersonalization::label(Tone value) { return unicode::capitalizeFirst(rawValue(value)); }
QString CommandPersonalization::label(Length value)
{
    return value == Length::toThePoint ? QStringLiteral("To the point") : unicode::capitalizeFirst(rawValue(value));
}
QString CommandPersonalization::label(Emoji value) { return unicode::capitalizeFirst(rawValue(value)); }
QString CommandPersonalization::promptName(Length value)
{
    return value == Length::toThePoint ? QStringLiteral("to the point") : rawValue(value);
}

const QList<CommandPersonalization::Place>& CommandPersonalization::allPlaces()
{
    static const QList<Place> list = allOf(placeNames);
    return list;
}
const QList<CommandPersonalization::Tone>& CommandPersonalization::allTones()
{
    static const QList<Tone> list = allOf(toneNames);
    return list;
}
const QList<CommandPersonalization::Length>& CommandPersonalization::allLengths()
{
    static const QList<Length> list = allOf(lengthNames);
    return list;
}
const QList<CommandPersonalization::Emoji>& CommandPersonalization::allEmoji()
{
    static const QList<Emoji> list = allOf(emojiNames);
    return list;
}

QByteArray CommandPersonalization::encode() const
{
    QJsonObject toneObject;
    for (auto it = tones.begin(); it != tones.end(); ++it)
        toneObject.insert(rawValue(it.key()), rawValue(it.value()));
    QJsonObject object{{QStringLiteral("tones"), toneObject},
                       {QStringLiteral("length"), rawValue(length)},
                       {QStringLiteral("emoji"), rawValue(emoji)},
                       {QStringLiteral("aboutMe"), aboutMe}};
    if (replyLanguage)
        object.insert(QStringLiteral("replyLanguage"), *replyLanguage);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

CommandPersonalization CommandPersonalization::decode(const QByteArray& data)
{
    CommandPersonalization out = standard();
    const QJsonObject object = QJsonDocument::fromJson(data).object();
    const QJsonObject toneObject = object.value(QStringLiteral("tones")).toObject();
    for (auto it = toneObject.begin(); it != toneObject.end(); ++it) {
        const auto place = valueOf(placeNames, it.key());
        const auto tone = valueOf(toneNames, it.value().toString());
        if (place && tone)
            out.tones.insert(*place, *tone);
    }
    out.length = valueOf(lengthNames, object.value(QStringLiteral("length")).toString()).value_or(Length::medium);
    const QJsonValue language = object.value(QStringLiteral("replyLanguage"));
    out.replyLanguage = language.isString() ? std::optional(language.toString()) : std::nullopt;
    out.emoji = valueOf(emojiNames, object.value(QStringLiteral("emoji")).toString()).value_or(Emoji::never);
    out.aboutMe = object.value(QStringLiteral("aboutMe")).toString();
    return out;
}

} // namespace tovik
