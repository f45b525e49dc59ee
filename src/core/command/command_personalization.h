#pragma once

#include "core/cleanup/app_context.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace tovik {

// How command mode writes new text for the user: a tone per kind of place, a length, a reply
// language, emoji and a short text about the user. Sent as the preferences block.
struct CommandPersonalization {
    enum class Place { personal, work, email, other };
    enum class Tone { formal, casual, warm, excited };
    enum class Length { toThePoint, short_, medium, detailed };
    enum class Emoji { never, sometimes };

    QMap<Place, Tone> tones;
    Length length = Length::medium;
    std::optional<QString> replyLanguage;
    Emoji emoji = Emoji::never;
    QString aboutMe;

    static inline const QString toneLead
        = QStringLiteral("Default tone for this app, only when the person doesn't ask for something else: ");
    static constexpr qsizetype aboutMeLimit = 300;

    static const CommandPersonalization& standard();

    Tone tone(Place place) const;
    static Place placeOf(const std::optional<AppContext>& context);
    // "<preferences>…</preferences>" on one line.
    QString promptTag(const std::optional<AppContext>& context) const;
    // The name in "sign off as Sam"; none without that phrase.
    static std::optional<QString> signOff(const QString& text);

    static QString rawValue(Place value);
    static QString rawValue(Tone value);
    static QString rawValue(Length value);
    static QString rawValue(Emoji value);
    static QString label(Place value);
    static QString label(Tone value);
    static QString label(Length value);
    static QString label(Emoji value);
    static QString promptName(Length value);
    static const QList<Place>& allPlaces();
    static const QList<Tone>& allTones();
    static const QList<Length>& allLengths();
    static const QList<Emoji>& allEmoji();

    QByteArray encode() const;
    // Lenient field by field: what is missing or unreadable keeps its standard value.
    static CommandPersonalization decode(const QByteArray& data);

    bool operator==(const CommandPersonalization&) const = default;
};

} // namespace tovik
