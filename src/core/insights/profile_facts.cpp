#include "core/insights/profile_facts.h"

#include "core/insights/insight_wording.h"
#include "core/insights/period.h"
#include "core/insights/word_rules.h"
#include "core/insights/word_statistics.h"
#include "core/text/unicode_text.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tovik {

using namespace Qt::StringLiterals;

std::optional<QString> ProfileFacts::paceTrait() const
{
    return pace ? std::optional(paceTrait(*pace)) : std::nullopt;
}

std::optional<QString> ProfileFacts::melodyTrait() const
{
    return melody ? std::optional(melodyTrait(*melody)) : std::nullopt;
}

std::optional<QString> ProfileFacts::noteName() const
{
    return noteMIDI ? std::optional(noteName(*noteMIDI)) : std::nullopt;
}

QString ProfileFacts::paceTrait(qint64 value)
{
    return InsightsWords::paceTrait(int(std::clamp<qint64>(value, INT_MIN, INT_MAX)));
}

QString ProfileFacts::melodyTrait(double value)
{
    return InsightsWords::melodyTrait(value);
}

QString ProfileFacts::noteName(int midiNumber)
{
    return InsightsWords::noteName(midiNumber);
}

std::optional<int> ProfileFacts::noteOf(std::optional<double> hz)
{
    // An unmeasured or infinite pitch gives no note (the chime then plays its own).
    if (!hz || !std::isfinite(*hz) || !(*hz > 40.0))
        return std::nullopt;
    return int(InsightsEngine::rounded(12.0 * std::log2(*hz / 440.0) + 69.0));
}

int ProfileFacts::midi(double hz)
{
    return InsightsWords::midi(hz);
}

std::optional<QString> ProfileFacts::openString(int midiNumber)
{
    const OpenString nearest = InsightsWords::openString(midiNumber);
    if (std::abs(nearest.offset) > 1)
        return std::nullopt;
    return (nearest.offset == 0 ? u"right on"_s : u"near"_s) + u" a "_s + nearest.instrument + u"'s "_s + nearest.string
           + u" string"_s;
}

namespace InsightsEngine {
namespace {

bool holdsSoftener(const QString& sentence)
{
    const QStringList words = tokens(sentence);
    for (const QStringList& phrase : softenerWords())
        if (runs(words, phrase) > 0)
            return true;
    return false;
}

bool qualifies(const QString& sentence, InsightsProfile::Kind kind)
{
    using Kind = InsightsProfile::Kind;
    if (sentence.isEmpty())
        return false;
    const bool long_ = kind == Kind::architect || kind == Kind::storyteller;
    const bool soft = kind == Kind::diplomat || kind == Kind::storyteller;
    const int words = wordCount(sentence);
    if (long_ ? (words < 12 || words > 26) : (words < 5 || words > 12))
        return false;
    if (sentence.toLower().startsWith(u"subject"_s) || sentence.contains(u"http"_s))
        return false;
    const char32_t first = unicode::firstScalar(sentence);
    if (!unicode::isLetter(first) || !unicode::isUppercaseProperty(first))
        return false;
    return holdsSoftener(sentence) == soft;
}

} // namespace

namespace {

template <typename At>
std::optional<QString> sentenceOf(qsizetype size, At at, InsightsProfile::Kind kind)
{
    QStringList found;
    for (qsizetype i = std::max<qsizetype>(0, size - 400); i < size; ++i) {
        QString text = at(i).insertedText.value_or(QString());
        text.replace(u'\n', u' ');
        QString buffer;
        for (const QChar c : std::as_const(text)) {
            buffer.append(c);
            if (c != u'.' && c != u'!' && c != u'?')
                continue;
            const QString candidate = unicode::trimmedHorizontal(buffer);
            buffer.clear();
            if (qualifies(candidate, kind))
                found.append(candidate);
        }
    }
    if (found.isEmpty())
        return std::nullopt;
    std::stable_sort(found.begin(), found.end(),
                     [](const QString& a, const QString& b) { return characters(a) < characters(b); });
    return found[found.size() / 2];
}

} // namespace

std::optional<QString> sentence(const QList<DictationRecord>& records, InsightsProfile::Kind kind)
{
    return sentenceOf(records.size(), [&](qsizetype i) -> const DictationRecord& { return records[i]; }, kind);
}

std::optional<ProfileFacts> profileFacts(const QList<DictationRecord>& records, const Calendar& calendar)
{
    const HistoryDigest history(records, calendar);
    return profileFacts(everyOf(history), calendar);
}

std::optional<ProfileFacts> profileFacts(const Digests& records, const Calendar& calendar)
{
    const Digests group = countedOldestFirst(records);
    if (group.isEmpty())
        return std::nullopt;

    ProfileFacts facts;
    facts.profile = profile(group);
    QSet<int> days;
    for (const RecordDigest* d : group) {
        facts.words += d->words;
        days.insert(d->day);
    }
    facts.dictations = group.size();
    facts.days = days.size();

    struct Spoken {
        const RecordDigest* digest;
        const VoiceStats* stats;
    };
    QList<Spoken> speaking, audio;
    for (const RecordDigest* d : group) {
        if (!d->voice || d->voice->speechSeconds < 1.0)
            continue;
        speaking.append({d, &*d->voice});
        if (d->voice->source == VoiceStats::Source::audio)
            audio.append({d, &*d->voice});
    }
    const QList<Spoken>& chosen = audio.size() > 4 ? audio : speaking;
    double speech = 0;
    qint64 said = 0, pauses = 0;
    QList<double> ranges, pitches;
    for (const Spoken& s : chosen) {
        speech += s.stats->speechSeconds;
        said += s.digest->spokenWords;
        pauses += s.stats->pauseCount;
        if (s.stats->source == VoiceStats::Source::audio) {
            if (s.stats->pitchRangeSemitones)
                ranges.append(*s.stats->pitchRangeSemitones);
            if (s.stats->pitchMedianHz)
                pitches.append(*s.stats->pitchMedianHz);
        }
    }
    if (speech >= 20.0) {
        facts.pace = rounded(double(said) / (speech / 60.0));
        facts.pausesPerMinute = double(pauses) / (speech / 60.0);
    }
    facts.melody = median(ranges);
    facts.noteMIDI = ProfileFacts::noteOf(median(pitches));

    if (!facts.profile.topSofteners.isEmpty() && facts.profile.topSofteners.first().second >= 3)
        facts.topSoftener = facts.profile.topSofteners.first();
    facts.sentence =
        sentenceOf(group.size(), [&](qsizetype i) -> const InsightsRow& { return *group[i]->row; }, facts.profile.kind);
    facts.strokes = strokes(group, facts.melody);

    const InsightsPeriod whole = period(group);
    facts.minutesSaved = whole.minutesSaved();
    const QDateTime from = calendar.addDays(calendar.startOfDay(group.last()->row->createdAt), -6);
    const qint64 fromMs = from.toMSecsSinceEpoch();
    Digests lastWeek;
    for (const RecordDigest* d : group)
        if (d->msecs >= fromMs)
            lastWeek.append(d);
    facts.wpm = period(lastWeek).wpm;
    if (!facts.wpm)
        facts.wpm = whole.wpm;
    return facts;
}

} // namespace InsightsEngine

} // namespace tovik
