#include "app/history_page/history_texts.h"

#include "app/history_page/speech_markup.h"
#include "core/keys/key_store.h"
#include "core/pipeline/vad_pauses.h"
#include "core/settings/tovik_settings.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>
#include <cmath>

namespace tovik::HistoryTexts {

namespace {

const QString kDot = QStringLiteral(" · ");

QString unit(qint64 n, const QString& word)
{
    return n == 1 ? QStringLiteral("1 ") + word : QString::number(n) + u' ' + word + u's';
}

// "Tue, Dec 15 · 3:41 PM" in the locale's order and names.
QString dateAndTime(const QDateTime& at, const QLocale& locale)
{
    const QDateTime local = at.toLocalTime();
    const QString date = locale.dayName(local.date().dayOfWeek(), QLocale::ShortFormat) + QStringLiteral(", ")
                         + locale.toString(local.date(), QStringLiteral("MMM d"));
    return date + kDot + locale.toString(local.time(), QLocale::ShortFormat);
}

} // namespace

QString counted(qint64 n, const QString& singular, const QString& plural, const QLocale& locale)
{
    if (n == 1)
        return QStringLiteral("1 ") + singular;
    return locale.toString(n) + u' ' + plural;
}

namespace {

QString countLine(qint64 d, qint64 c, bool commands, const QLocale& locale)
{
    QString line = counted(d, QStringLiteral("dictation"), QStringLiteral("dictations"), locale);
    if (commands && c > 0)
        line += kDot + counted(c, QStringLiteral("command"), QStringLiteral("commands"), locale);
    return line;
}

} // namespace

QString count(const HistoryVisible& items, bool commands, const QLocale& locale)
{
    qint64 c = 0;
    for (qsizetype i = 0; i < items.size(); ++i)
        c += items[i].isCommand() ? 1 : 0;
    return countLine(items.size() - c, c, commands, locale);
}

QString count(qint64 dictations, qint64 commands, bool withCommands, const QLocale& locale)
{
    return countLine(dictations, commands, withCommands, locale);
}

QString empty(const QString& query, bool hasItems, const QString& triggerKeyName)
{
    if (!query.isEmpty())
        return QStringLiteral("Nothing you said matches \u201C") + query + QStringLiteral("\u201D.");
    if (hasItems)
        return QStringLiteral("Nothing here for these filters. Try All time.");
    return QStringLiteral("Nothing yet. Hold ") + triggerKeyName
           + QStringLiteral(" in any app and talk. Everything you say shows up here.");
}

QString whereLine(const std::optional<QString>& appName, const QDateTime& createdAt, const QLocale& locale)
{
    const QString date = dateAndTime(createdAt, locale);
    return appName ? *appName + kDot + date : date;
}

QString length(double seconds)
{
    const auto s = qint64(std::round(seconds)); // halves away from zero
    if (s < 1)
        return QStringLiteral("1 second");
    if (s < 60)
        return unit(s, QStringLiteral("second"));
    QString text = unit(s / 60, QStringLiteral("minute"));
    if (s % 60 != 0)
        text += u' ' + unit(s % 60, QStringLiteral("second"));
    return text;
}

QString clock(double seconds)
{
    const auto s = qint64(std::floor(std::max(0.0, seconds)));
    return QString::number(s / 60) + u':' + QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString words(const QString& text, const QLocale& locale)
{
    const qint64 n = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size();
    return counted(n, QStringLiteral("word"), QStringLiteral("words"), locale);
}

QString facts(const DictationRecord& record, const QLocale& locale)
{
    QStringList items = {length(record.audioDuration), words(shownText(record), locale)};
    const QList<TranscriptWord> timed = record.words();
    if (const std::optional<int> pace = SpeechMarkup::wordsPerMinute(timed))
        items.append(QString::number(*pace) + QStringLiteral(" wpm"));
    std::optional<qint64> pauses;
    if (const std::optional<VoiceStats> voice = record.voice())
        pauses = voice->pauseCount;
    else if (timed.size() >= 2)
        pauses = VAD::pauses(timed, 0.6).size();
    if (pauses)
        items.append(*pauses == 1 ? QStringLiteral("1 pause") : QString::number(*pauses) + QStringLiteral(" pauses"));
    return items.join(kDot);
}

QString savedAudioName(const QDateTime& createdAt)
{
    return QStringLiteral("Tovik ") + createdAt.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HHmmss"))
           + QStringLiteral(".wav");
}

bool developerDetails()
{
    if (KeyStore::key(APIService::openai))
        return true;
    return TovikSettings::defaults().boolean(QStringLiteral("developerMode"));
}

} // namespace tovik::HistoryTexts

namespace tovik::CommandTexts {

namespace {

bool isPresent(const std::optional<QString>& text)
{
    return text.has_value();
}

struct OutcomeRow {
    const char16_t* mode;
    const char16_t* text;
    const char16_t* overSelection = nullptr; // the text for a selection written over, where it differs
};

// The stored insertion modes and how the page reads them, after the doubts and failures. A
// typed one (the desktop let no clipboard of ours reach other applications) left nothing on a
// clipboard: what did not arrive is kept in History only.
constexpr OutcomeRow kOutcomes[] = {
    {u"unchanged", u"Nothing to change"},
    {u"copied", u"Put on the clipboard"},
    {u"pasted-unverified", u"Pasted, and left on the clipboard"},
    {u"added-pasted", u"Added after your text"},
    {u"added-pasted-unverified", u"Added after your text, and left on the clipboard"},
    {u"added-copied", u"Put on the clipboard"},
    {u"typed", u"Typed at your cursor", u"Typed over your selection"},
    {u"typed-unverified", u"Typed, but this window can't confirm it"},
    {u"added-typed", u"Typed after your text"},
    {u"added-typed-unverified", u"Typed after your text, but this window can't confirm it"},
    {u"kept", u"Kept in History"},
    {u"added-kept", u"Kept in History"},
};

} // namespace

bool finished(const CommandRecord& record)
{
    if (isPresent(record.error) || record.insertionMode == QStringLiteral("unchanged"))
        return false;
    return !writtenText(record).isEmpty();
}

QString writtenText(const CommandRecord& record)
{
    return record.resultText.value_or(QString()).trimmed();
}

QString outcome(const CommandRecord& record)
{
    if (record.couldntTellSelection())
        return QStringLiteral("Couldn't tell if text was selected");
    if (isPresent(record.error))
        return QStringLiteral("Didn't finish");
    if (record.insertionMode) {
        for (const OutcomeRow& row : kOutcomes)
            if (*record.insertionMode == QStringView(row.mode))
                return QString::fromUtf16(row.overSelection && !record.wroteAtCursor() ? row.overSelection : row.text);
    }
    return record.wroteAtCursor() ? QStringLiteral("Written at your cursor") : QStringLiteral("Replaced your selection");
}

QString whatHappened(const CommandRecord& record)
{
    if (record.insertionMode)
        return QStringLiteral("Your clipboard changed just as Tovik pasted, so what it wrote may not have gone in.");
    if (record.selectionSource == QStringLiteral("copy: clipboard changed"))
        return QStringLiteral("Your clipboard changed while Tovik was working, so it pasted nothing and left your clipboard alone.");
    if (record.selectionSource == QStringLiteral("copy: late"))
        return QStringLiteral("Text turned out to be selected, so Tovik pasted nothing over it.");
    return QStringLiteral("Tovik couldn't tell if text was selected, so it pasted nothing.");
}

QString notFinishedText(const CommandRecord& record)
{
    if (isPresent(record.error))
        return QStringLiteral("This one didn't finish, so nothing was changed.");
    return QStringLiteral("Nothing to change: Tovik left your text as it was.");
}

QString whereLine(const CommandRecord& record, const QLocale& locale)
{
    return HistoryTexts::whereLine(record.appName, record.createdAt, locale);
}

QString developerLine(const CommandRecord& record)
{
    QStringList parts;
    if (record.model)
        parts.append(*record.model);
    if (record.latTotal)
        parts.append(QString::asprintf("%.0f ms", *record.latTotal * 1000));
    if (record.selectionSource)
        parts.append(*record.selectionSource);
    if (record.error)
        parts.append(*record.error);
    return parts.join(QStringLiteral(" · "));
}

} // namespace tovik::CommandTexts
