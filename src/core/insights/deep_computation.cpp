#include "core/insights/deep_computation.h"

#include "core/insights/record_digest.h"
#include "core/insights/word_changes.h"
#include "core/insights/word_rules.h"
#include "core/insights/word_statistics.h"
#include "core/text/unicode_text.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>

namespace tovik::InsightsEngine {
namespace {

using namespace Qt::StringLiterals;

constexpr double unbounded = std::numeric_limits<double>::infinity();

struct Bucket {
    QString label;
    double below;
};

// A value goes to the first bucket whose bound it is below.
template <size_t N>
size_t bucketOf(const std::array<Bucket, N>& buckets, double value)
{
    for (size_t i = 0; i < N; ++i)
        if (value < buckets[i].below)
            return i;
    return N - 1;
}

template <size_t N>
QList<InsightsCount> rows(const std::array<Bucket, N>& buckets, const std::array<qint64, N>& counts)
{
    QList<InsightsCount> result;
    for (size_t i = 0; i < N; ++i)
        result.append({buckets[i].label, counts[i]});
    return result;
}

const std::array<Bucket, 5> lengthBuckets{
    {{u"Under 5 s"_s, 5}, {u"5–15 s"_s, 15}, {u"15–30 s"_s, 30}, {u"30–60 s"_s, 60}, {u"1 min+"_s, unbounded}}};
const std::array<Bucket, 5> paceBuckets{
    {{u"Under 110"_s, 110}, {u"110–140"_s, 140}, {u"140–170"_s, 170}, {u"170–200"_s, 200}, {u"200+"_s, unbounded}}};
const std::array<Bucket, 7> lengthBins{{{u"<10"_s, 10},
                                        {u"10–20"_s, 20},
                                        {u"20–30"_s, 30},
                                        {u"30–45"_s, 45},
                                        {u"45–60"_s, 60},
                                        {u"1–2m"_s, 120},
                                        {u"2m+"_s, unbounded}}};
const std::array<Bucket, 6> latencyBins{{{u"<.3"_s, 0.3},
                                         {u".3–.45"_s, 0.45},
                                         {u".45–.6"_s, 0.6},
                                         {u".6–.8"_s, 0.8},
                                         {u".8–1"_s, 1.0},
                                         {u"1 s+"_s, unbounded}}};

struct Part {
    QString label;
    int from, to; // hours, inclusive; the night wraps
};
const std::array<Part, 4> dayParts{
    {{u"Morning"_s, 5, 11}, {u"Afternoon"_s, 12, 16}, {u"Evening"_s, 17, 21}, {u"Night"_s, 22, 4}}};

size_t partOf(int hour)
{
    for (size_t i = 0; i < 3; ++i)
        if (hour >= dayParts[i].from && hour <= dayParts[i].to)
            return i;
    return 3;
}

int row(int weekday)
{
    return (weekday + 5) % 7;
}

bool lettersAndApostrophes(const QString& word)
{
    for (const char32_t c : word.toUcs4())
        if (c != U'\'' && !unicode::isLetter(c))
            return false;
    return true;
}

QList<InsightsCount> sortedCounts(const QHash<QString, qint64>& counts)
{
    QList<InsightsCount> result;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        result.append({it.key(), it.value()});
    std::sort(result.begin(), result.end(), [](const InsightsCount& a, const InsightsCount& b) {
        return a.count != b.count ? a.count > b.count : a.label < b.label;
    });
    return result;
}

struct Voiced {
    const RecordDigest* digest;
    const VoiceStats* stats;
};

void moreWith(InsightsDeep& deep, const Digests& records);

void voiceFigures(InsightsDeep& deep, const Digests& records)
{
    QList<Voiced> spokenPairs, audioPairs;
    for (const RecordDigest* d : records) {
        if (!d->voice || d->voice->speechSeconds < 1.0)
            continue;
        spokenPairs.append({d, &*d->voice});
        if (d->voice->source == VoiceStats::Source::audio)
            audioPairs.append({d, &*d->voice});
    }
    const QList<Voiced>& used = audioPairs.size() > 4 ? audioPairs : spokenPairs;
    deep.measured = used.size();
    deep.measuredAudio = std::count_if(used.cbegin(), used.cend(), [](const Voiced& v) {
        return v.stats->source == VoiceStats::Source::audio;
    });
    if (used.isEmpty())
        return;

    double speech = 0;
    qint64 said = 0;
    std::array<qint64, 5> paces{};
    std::array<qint64, 4> partPairs{};
    std::array<double, 4> partSpeech{};
    std::array<qint64, 4> partSaid{};
    qint64 pauses = 0;
    double pauseTime = 0;
    double longestPause = 0;
    QList<double> delays, pitchRanges, loudness, dynamicRanges;
    for (const Voiced& v : used) {
        const VoiceStats& stats = *v.stats;
        const int words = v.digest->spokenWords;
        speech += stats.speechSeconds;
        said += words;
        if (stats.speechSeconds >= 1.0 && words >= 1)
            ++paces[bucketOf(paceBuckets, words / (stats.speechSeconds / 60.0))];
        const size_t part = partOf(v.digest->fields.hour);
        ++partPairs[part];
        partSpeech[part] += stats.speechSeconds;
        partSaid[part] += words;
        pauses += stats.pauseCount;
        pauseTime += stats.pauseSeconds;
        longestPause = std::max(longestPause, stats.longestPause);
        if (stats.source == VoiceStats::Source::audio) {
            delays.append(stats.startDelay);
            if (stats.pitchRangeSemitones)
                pitchRanges.append(*stats.pitchRangeSemitones);
            if (stats.loudnessDB)
                loudness.append(*stats.loudnessDB);
            if (stats.dynamicRangeDB)
                dynamicRanges.append(*stats.dynamicRangeDB);
        }
    }
    if (speech >= 20.0)
        deep.talkingPace = rounded(double(said) / (speech / 60.0));
    deep.paces = rows(paceBuckets, paces);
    for (size_t i = 0; i < dayParts.size(); ++i) {
        InsightsDeep::PartPace entry{dayParts[i].label, std::nullopt};
        if (partPairs[i] >= 3 && partSpeech[i] >= 10.0)
            entry.pace = rounded(double(partSaid[i]) / (partSpeech[i] / 60.0));
        deep.paceByPart.append(entry);
    }
    deep.pausesPerMinute = double(pauses) / (speech / 60.0);
    if (pauses > 0)
        deep.averagePause = pauseTime / double(pauses);
    deep.longestPause = longestPause;
    deep.thinkShare = pauseTime / (speech + pauseTime);
    deep.startDelay = median(delays);
    deep.pitchRange = median(pitchRanges);
    deep.loudness = median(loudness);
    deep.dynamicRange = median(dynamicRanges);
}

// --- The accumulators of deep(): each takes the records one at a time (add) and then
// writes its fields (into); fold() hands every record to each of them in one pass.

template <class... Accumulators>
void fold(const Digests& records, Accumulators&... accumulators)
{
    for (const RecordDigest* d : records)
        (accumulators.add(*d), ...);
}

template <class... Accumulators>
void finish(InsightsDeep& deep, const Accumulators&... accumulators)
{
    (accumulators.into(deep), ...);
}

// How many, how many words, how long, and the typical length.
struct Sizes {
    qint64 count = 0;
    qint64 words = 0;
    double seconds = 0;
    QList<double> durations; // of at least half a second
    QList<double> wordCounts;
    std::array<qint64, 5> lengths{};

    void add(const RecordDigest& d)
    {
        const double duration = d.row->audioDuration;
        ++count;
        words += d.words;
        seconds += duration;
        if (duration >= 0.5)
            durations.append(duration);
        wordCounts.append(d.words);
        ++lengths[bucketOf(lengthBuckets, duration)];
    }
    void into(InsightsDeep& deep) const
    {
        deep.dictations = count;
        deep.words = words;
        deep.talkSeconds = seconds;
        deep.medianSeconds = median(durations);
        deep.medianWords = rounded(*median(wordCounts));
        deep.lengths = rows(lengthBuckets, lengths);
    }
};

// Dictations by weekday (Monday first) and hour.
struct HourGrid {
    QList<std::array<qint64, 24>> cells = QList<std::array<qint64, 24>>(7, std::array<qint64, 24>{});

    void add(const RecordDigest& d) { ++cells[row(d.fields.weekday)][size_t(d.fields.hour)]; }
    void into(InsightsDeep& deep) const { deep.hourWeekday = cells; }
};

// The apps table: the six apps with the most words, in order of first use on equal words.
struct AppTable {
    struct Group {
        InsightsAppRow row;
        double seconds = 0;
        double pacedSeconds = 0; // of records of at least 2 s, which give the pace
        qint64 pacedWords = 0;
    };
    QHash<QString, qsizetype> index;
    QList<Group> groups;

    void add(const RecordDigest& d)
    {
        const InsightsRow& record = *d.row;
        const QString name = record.appName.value_or(u"Unknown app"_s);
        auto at = index.constFind(name);
        if (at == index.constEnd()) {
            at = index.insert(name, groups.size());
            groups.append(Group{});
            groups.last().row.name = name;
        }
        Group& group = groups[*at];
        ++group.row.dictations;
        group.row.words += d.words;
        group.seconds += record.audioDuration;
        if (record.audioDuration >= 2.0) {
            group.pacedSeconds += record.audioDuration;
            group.pacedWords += d.spokenWords;
        }
    }
    void into(InsightsDeep& deep) const
    {
        for (Group group : groups) {
            group.row.averageSeconds = group.seconds / double(group.row.dictations);
            const double minutes = group.pacedSeconds / 60.0;
            if (minutes > 0.1)
                group.row.wpm = rounded(double(group.pacedWords) / minutes);
            deep.apps.append(group.row);
        }
        std::stable_sort(deep.apps.begin(), deep.apps.end(),
                         [](const InsightsAppRow& a, const InsightsAppRow& b) { return a.words > b.words; });
        if (deep.apps.size() > 6)
            deep.apps.resize(6);
    }
};

// Release-to-text times under half a minute.
struct Latencies {
    QList<double> seconds;

    void add(const RecordDigest& d)
    {
        const std::optional<double>& latency = d.row->latInserted;
        if (latency && *latency > 0 && *latency < 30)
            seconds.append(*latency);
    }
    void into(InsightsDeep& deep) const
    {
        if (seconds.isEmpty())
            return;
        QList<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        deep.latencyMedian = percentile(sorted, 0.5);
        deep.latencyP90 = percentile(sorted, 0.9);
        deep.latencyFastest = sorted.first();
        const auto under = std::count_if(sorted.cbegin(), sorted.cend(), [](double v) { return v < 1.0; });
        deep.underASecond = double(under) / double(sorted.size());
    }
};

// The longest recording (the first of equals), when it lasted a second.
struct LongestRecord {
    const InsightsRow* record = nullptr;

    void add(const RecordDigest& d)
    {
        if (!record || d.row->audioDuration > record->audioDuration)
            record = d.row;
    }
    void into(InsightsDeep& deep) const
    {
        if (record && record->audioDuration >= 1.0)
            deep.longest = InsightsDeep::Longest{record->audioDuration, record->appName, record->createdAt};
    }
};

// The day with the most words and the day with the most dictations (the first of equals).
struct Days {
    const Calendar& calendar;
    struct Day {
        int number = 0;
        qint64 words = 0;
        qint64 count = 0;
    };
    QHash<int, qsizetype> index;
    QList<Day> days;

    void add(const RecordDigest& d)
    {
        auto at = index.constFind(d.day);
        if (at == index.constEnd()) {
            at = index.insert(d.day, days.size());
            days.append(Day{d.day});
        }
        days[*at].words += d.words;
        ++days[*at].count;
    }
    void into(InsightsDeep& deep) const
    {
        for (const Day& day : days) {
            if (!deep.busiestDay || day.words > deep.busiestDay->words)
                deep.busiestDay = InsightsDeep::DayWords{calendar.startOfDayNumber(day.number), day.words};
            if (!deep.mostInADay || day.count > deep.mostInADay->count)
                deep.mostInADay = InsightsDeep::DayCount{calendar.startOfDayNumber(day.number), day.count};
        }
    }
};

// The fastest dictation of at least 8 s and 15 spoken words (the first of equals).
struct FastestRecord {
    std::optional<double> rate;
    std::optional<InsightsDeep::Fastest> fastest;

    void add(const RecordDigest& d)
    {
        const InsightsRow& record = *d.row;
        if (record.audioDuration < 8.0 || d.spokenWords <= 14)
            return;
        const double wpm = d.spokenWords / (record.audioDuration / 60.0);
        if (!rate || wpm > *rate) {
            rate = wpm;
            fastest = InsightsDeep::Fastest{rounded(wpm), record.appName, record.createdAt};
        }
    }
    void into(InsightsDeep& deep) const { deep.fastest = fastest; }
};

// The written words that begin with a letter, by id in order of first use, and the
// sentence lengths.
struct Vocabulary {
    const HistoryDigest& history;
    std::vector<bool> seen = std::vector<bool>(size_t(history.vocabularySize()), false);
    std::vector<int> ids;
    qint64 kept = 0;
    qint64 sentences = 0;
    qint64 sentenceWords = 0;

    void add(const RecordDigest& d)
    {
        for (const int id : d.written) {
            if (!history.lettered(id))
                continue;
            ++kept;
            if (!seen[size_t(id)]) {
                seen[size_t(id)] = true;
                ids.push_back(id);
            }
        }
        sentences += d.sentences;
        sentenceWords += d.sentenceWords;
    }
    void into(InsightsDeep& deep) const
    {
        deep.uniqueWords = qint64(ids.size());
        if (kept > 49)
            deep.richness = double(deep.uniqueWords) / double(kept) * 100.0;
        if (sentences > 2)
            deep.sentenceWords = double(sentenceWords) / double(sentences);
        deep.longestWord = longestWord();
    }
    // The longest word of letters and apostrophes up to 24 characters, the first
    // alphabetically of equals.
    std::optional<QString> longestWord() const
    {
        std::optional<std::pair<qsizetype, QString>> longest;
        for (const int id : ids) {
            const QString& word = history.word(id);
            const qsizetype length = characters(word);
            if (length > 24 || !lettersAndApostrophes(word))
                continue;
            if (!longest || length > longest->first || (length == longest->first && word < longest->second))
                longest = std::pair(length, word);
        }
        return longest ? std::optional(longest->second) : std::nullopt;
    }
};

// The share of each language among the records that name one, by the first code.
struct Languages {
    QHash<QString, qint64> counts;
    QStringList order;
    qint64 taken = 0;

    void add(const RecordDigest& d)
    {
        if (!d.row->languages)
            return;
        const QStringList codes = d.row->languages->split(u',', Qt::SkipEmptyParts);
        if (codes.isEmpty())
            return;
        const QString name = languageNames().value(codes.first(), u"Other"_s);
        if (!counts.contains(name))
            order.append(name);
        ++counts[name];
        ++taken;
    }
    void into(InsightsDeep& deep) const
    {
        for (const QString& name : order)
            deep.languages.append({name, double(counts.value(name)) / double(taken)});
        std::stable_sort(deep.languages.begin(), deep.languages.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
    }
};

// The words of the stretch first seen in it, once the history reaches back before it.
void freshWords(InsightsDeep& deep, const HistoryDigest& history, const std::vector<int>& vocabulary, const Digests& records,
                const FirstSeen& firstSeen, const QDateTime& start, bool hasEarlier)
{
    QSet<QString> fresh;
    std::vector<bool> isFresh(size_t(history.vocabularySize()), false);
    for (const int id : vocabulary) {
        const QString& word = history.word(id);
        const auto seen = firstSeen.constFind(word);
        if (seen == firstSeen.constEnd())
            continue;
        if (!hasEarlier || *seen >= start) {
            fresh.insert(word);
            isFresh[size_t(id)] = true;
        }
    }
    if (hasEarlier) {
        deep.newWords = fresh.size();
        QStringList sample(fresh.cbegin(), fresh.cend());
        std::sort(sample.begin(), sample.end(), [](const QString& a, const QString& b) {
            const qsizetype la = characters(a), lb = characters(b);
            return la != lb ? la > lb : a < b;
        });
        deep.newWordsSample = sample.mid(0, 12);
    }
    // Only records that write a fresh word can give it a form (a token with an apostrophe
    // at its edge may be written bare).
    QList<const InsightsRow*> withFresh;
    if (!fresh.isEmpty())
        for (const RecordDigest* d : records)
            if (d->edgeApostrophe
                || std::any_of(d->written.cbegin(), d->written.cend(), [&](int id) { return isFresh[size_t(id)]; }))
                withFresh.append(d->row);
    deep.newWordChips = newWordChips(withFresh, fresh);
}

} // namespace

const QHash<QString, QString>& languageNames()
{
    static const QHash<QString, QString> table{{u"en"_s, u"English"_s}, {u"es"_s, u"Spanish"_s},
                                               {u"pt"_s, u"Portuguese"_s}, {u"fr"_s, u"French"_s},
                                               {u"de"_s, u"German"_s}, {u"it"_s, u"Italian"_s}};
    return table;
}

InsightsDeep deep(const HistoryDigest& history, const Digests& records, const QDateTime& start, bool hasEarlier,
                  const FirstSeen& firstSeen, const Calendar& calendar)
{
    InsightsDeep deep;
    if (records.isEmpty())
        return deep;

    Sizes sizes;
    HourGrid grid;
    AppTable apps;
    Latencies latencies;
    LongestRecord longest;
    Days days{calendar};
    FastestRecord fastest;
    Vocabulary vocabulary{history};
    Languages languages;
    fold(records, sizes, grid, apps, latencies, longest, days, fastest, vocabulary, languages);
    finish(deep, sizes, grid, apps, latencies, longest, days, fastest, vocabulary, languages);

    voiceFigures(deep, records);
    freshWords(deep, history, vocabulary.ids, records, firstSeen, start, hasEarlier);
    moreWith(deep, records);
    return deep;
}

InsightsDeep deep(const QList<DictationRecord>& records, const QDateTime& start, bool hasEarlier,
                  const FirstSeen& firstSeen, const Calendar& calendar)
{
    const HistoryDigest history(records, calendar);
    return deep(history, everyOf(history), start, hasEarlier, firstSeen, calendar);
}

void more(InsightsDeep& deep, const QList<DictationRecord>& records, const Calendar& calendar)
{
    const HistoryDigest history(records, calendar);
    moreWith(deep, everyOf(history));
}

namespace {

void moreWith(InsightsDeep& deep, const Digests& records)
{
    QSet<int> activeDays;
    QSet<QString> appNames;
    deep.hourWeekdayWords = QList<std::array<qint64, 24>>(7, std::array<qint64, 24>{});
    std::array<qint64, 7> lengthCounts{};
    QList<double> latencies;
    const InsightsRow* longest = nullptr;
    const RecordDigest* longestDigest = nullptr;
    QList<qint64> softenerTotals(softenerPhrases().size(), 0);
    QList<bool> softenerSeen(softenerPhrases().size(), false);
    QHash<QString, qint64> fillerCounts;
    qint64 tokenTotal = 0;
    QList<double> pitches;
    const QString unknownApp = u"Unknown app"_s;
    for (const RecordDigest* d : records) {
        const InsightsRow& record = *d->row;
        activeDays.insert(d->day);
        appNames.insert(record.appName ? *record.appName : unknownApp);
        deep.hourWeekdayWords[row(d->fields.weekday)][size_t(d->fields.hour)] += d->words;
        ++lengthCounts[bucketOf(lengthBins, record.audioDuration)];
        if (record.latInserted && *record.latInserted > 0 && *record.latInserted < 30)
            latencies.append(*record.latInserted);
        if (!longest || record.audioDuration > longest->audioDuration) {
            longest = &record;
            longestDigest = d;
        }

        tokenTotal += d->heardTokens;
        for (qsizetype i = 0; i < d->softeners.size(); ++i)
            if (const int n = d->softeners[i]; n > 0) {
                softenerTotals[i] += n;
                softenerSeen[i] = true;
            }
        for (const auto& [word, removed] : d->removedFillers)
            fillerCounts[word] += removed;

        if (const VoiceStats* stats = d->voice;
            stats && stats->source == VoiceStats::Source::audio && stats->pitchMedianHz && *stats->pitchMedianHz > 50
            && *stats->pitchMedianHz < 600)
            pitches.append(*stats->pitchMedianHz);
    }
    deep.activeDays = activeDays.size();
    deep.appCount = appNames.size();
    deep.lengthBins = rows(lengthBins, lengthCounts);

    if (!latencies.isEmpty()) {
        QList<double> counts(latencyBins.size(), 0.0);
        for (const double latency : std::as_const(latencies))
            counts[qsizetype(bucketOf(latencyBins, latency))] += 1;
        const QList<qint64> shares = largestRemainder(counts, 100);
        deep.latencyBins.clear();
        for (size_t i = 0; i < latencyBins.size(); ++i)
            deep.latencyBins.append({latencyBins[i].label, shares[qsizetype(i)]});
        deep.latencySlowest = *std::max_element(latencies.cbegin(), latencies.cend());
    }
    if (longest && longest->audioDuration >= 1.0)
        deep.longestWords = longestDigest->words;

    QHash<QString, qint64> softenerCounts;
    for (qsizetype i = 0; i < softenerTotals.size(); ++i)
        if (softenerSeen[i])
            softenerCounts[softenerPhrases()[i]] += softenerTotals[i];
    deep.softeners = sortedCounts(softenerCounts);
    if (tokenTotal >= 100) {
        qint64 sum = 0;
        for (const qint64 n : std::as_const(softenerCounts))
            sum += n;
        deep.softenersPer100 = double(sum) / double(tokenTotal) * 100.0;
    }
    deep.fillerCounts = sortedCounts(fillerCounts);

    if (pitches.size() >= 3) {
        std::sort(pitches.begin(), pitches.end());
        deep.pitchMedianHz = percentile(pitches, 0.5);
        deep.pitchLowHz = percentile(pitches, 0.1);
        deep.pitchHighHz = percentile(pitches, 0.9);
    }
}

} // namespace

QList<qint64> largestRemainder(const QList<double>& values, qint64 total)
{
    if (values.isEmpty())
        return {};
    double sum = 0;
    for (const double value : values)
        sum += value;
    if (!(sum > 0))
        return QList<qint64>(values.size(), 0);
    QList<qint64> bases;
    QList<double> remainders;
    qint64 left = total;
    for (const double value : values) {
        const double quota = value / sum * double(total);
        const double base = std::floor(quota);
        bases.append(qint64(base));
        remainders.append(quota - base);
        left -= qint64(base);
    }
    QList<qsizetype> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return remainders[a] > remainders[b]; });
    for (const qsizetype index : std::as_const(order)) {
        if (left < 1)
            break;
        ++bases[index];
        --left;
    }
    return bases;
}

} // namespace tovik::InsightsEngine
