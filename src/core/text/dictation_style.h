#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

// The user's writing style: one tone per kind of place and one cleanup level. The
// stored values live in the settings under "style.tone.<place>" and "style.cleanup";
// the functions here take a reader and a writer of those strings.
namespace tovik::DictationStyle {

enum class Context { personal, work, email, other };
enum class Tone { formal, casual, veryCasual, excited };
enum class Cleanup { none, light, medium };

const QList<Context>& allContexts();
const QList<Tone>& allTones();
const QList<Cleanup>& allCleanups();

QString rawValue(Context context);
QString rawValue(Tone tone);
QString rawValue(Cleanup cleanup);
std::optional<Context> contextFromRaw(const QString& raw);
std::optional<Tone> toneFromRaw(const QString& raw);
std::optional<Cleanup> cleanupFromRaw(const QString& raw);

QString title(Context context);
QString name(Tone tone);
QString how(Tone tone);
QString hint(Tone tone);
QString name(Cleanup cleanup);
QString how(Cleanup cleanup);
std::optional<QString> hint(Cleanup cleanup);

// The style of one dictation.
struct Choice {
    std::optional<Tone> tone;
    Cleanup cleanup = Cleanup::light;
    bool operator==(const Choice&) const = default;
};

constexpr Cleanup defaultCleanup = Cleanup::light;

// Bundle identifiers (macOS, and the Linux desktop-file ids and WM_CLASS names of the same
// applications), lower-cased, of chat applications used for work.
const QSet<QString>& workChat();

// The class of the front application, as the cleanup's app context works it out.
enum class AppStyle { chat, email, code, document, neutral };

// What the style needs of the front application.
struct Place {
    std::optional<QString> bundleID;
    std::optional<QString> windowTitle;
    AppStyle style = AppStyle::neutral;
    bool operator==(const Place&) const = default;
};

// The settings seam: read answers the stored string of a key (absent when missing or
// not a string); write stores one.
struct Store {
    std::function<std::optional<QString>(const QString& key)> read;
    std::function<void(const QString& key, const QString& value)> write;
};

QString toneKey(Context context); // "style.tone." + raw value
QString cleanupKey();             // "style.cleanup"

QList<Tone> tones(Context context);
Tone defaultTone(Context context);
// Absent for a code editor: no tone is sent there.
std::optional<Context> context(const std::optional<Place>& place);

std::optional<Tone> storedTone(Context context, const Store& store);
Tone tone(Context context, const Store& store);
void setTone(Tone tone, Context context, const Store& store);
Cleanup cleanup(const Store& store);
void setCleanup(Cleanup cleanup, const Store& store);
Choice choice(const std::optional<Place>& place, const Store& store);

} // namespace tovik::DictationStyle
