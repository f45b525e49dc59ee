#include "core/insights/talker_profile.h"

#include "core/insights/word_rules.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;
using Kind = InsightsProfile::Kind;

struct KindText {
    Kind kind;
    QString raw, plain, meaning, saidOf;
};

const std::array<KindText, 4>& kindTexts()
{
    static const std::array<KindText, 4> table{{
        {Kind::sprinter, u"Sprinter"_s, u"Closer"_s, u"You say it in a few words and move on."_s,
         u"Says it in a few words and moves on."_s},
        {Kind::architect, u"Architect"_s, u"Architect"_s, u"You lay out the whole thing, clearly, in one go."_s,
         u"Lays out the whole thing, clearly, in one go."_s},
        {Kind::diplomat, u"Diplomat"_s, u"Diplomat"_s, u"Short, kind messages that keep things smooth."_s,
         u"Short, kind messages that keep things smooth."_s},
        {Kind::storyteller, u"Storyteller"_s, u"Storyteller"_s,
         u"You talk your way to the point, and you bring people with you."_s,
         u"Talks their way to the point, and brings people along."_s},
    }};
    return table;
}

const KindText& textOf(Kind kind)
{
    return kindTexts()[size_t(kind)];
}

// Centre lines of the map: 20 seconds, and 2 softeners per 100 words.
constexpr double longDictationSeconds = 20;
constexpr double softenersLine = 2;

double axis(double value, double floor, double centre)
{
    return std::clamp(0.25 * std::log2(std::max(value, floor) / centre) + 0.5, 0.1, 0.9);
}

} // namespace

const QList<Kind>& ProfileKinds::allCases()
{
    static const QList<Kind> all{Kind::sprinter, Kind::architect, Kind::diplomat, Kind::storyteller};
    return all;
}

QString ProfileKinds::rawValue(Kind kind)
{
    return textOf(kind).raw;
}

std::optional<Kind> ProfileKinds::fromRawValue(const QString& text)
{
    for (const KindText& entry : kindTexts())
        if (entry.raw == text)
            return entry.kind;
    return std::nullopt;
}

QString ProfileKinds::plainName(Kind kind)
{
    return textOf(kind).plain;
}

QString ProfileKinds::talkerName(Kind kind)
{
    return u"The "_s + textOf(kind).plain;
}

QString ProfileKinds::meaning(Kind kind)
{
    return textOf(kind).meaning;
}

QString ProfileKinds::saidOf(Kind kind)
{
    return textOf(kind).saidOf;
}

QString InsightsEngine::heardText(const DictationRecord& record)
{
    return record.rawText.value_or(record.insertedText.value_or(QString()));
}

QList<int> InsightsEngine::softenerCounts(const QString& text)
{
    QList<int> counts;
    counts.reserve(softenerWords().size());
    if (const auto views = asciiTokenViews(text)) {
        for (const QStringList& phrase : softenerWords())
            counts.append(runs(*views, phrase));
        return counts;
    }
    const QStringList words = tokens(text);
    for (const QStringList& phrase : softenerWords())
        counts.append(runs(words, phrase));
    return counts;
}

double InsightsEngine::lengthAxis(double typicalSeconds)
{
    return axis(typicalSeconds, 1, longDictationSeconds);
}

double InsightsEngine::softeningAxis(double softenersPer100)
{
    return axis(softenersPer100, 0.1, softenersLine);
}

InsightsProfile InsightsEngine::profile(const QList<DictationRecord>& records)
{
    const HistoryDigest history(records);
    return profile(everyOf(history));
}

InsightsProfile InsightsEngine::profile(const Digests& records)
{
    QList<double> durations;
    // A plain array: the sums run once per softener per record.
    std::vector<int> phraseCounts(size_t(softenerPhrases().size()), 0);
    long long wordTotal = 0;
    for (const RecordDigest* d : records) {
        if (d->row->audioDuration >= 1.0)
            durations.append(d->row->audioDuration);
        wordTotal += d->spokenWords;
        const int* counts = d->softeners.constData();
        for (qsizetype i = 0; i < d->softeners.size(); ++i)
            phraseCounts[size_t(i)] += counts[i];
    }
    // The middle duration alone is read: select it rather than sort them all.
    if (!durations.isEmpty())
        std::nth_element(durations.begin(), durations.begin() + durations.size() / 2, durations.end());

    InsightsProfile result;
    result.typicalSeconds = durations.isEmpty() ? 0 : durations[durations.size() / 2];
    long long softeners = 0;
    for (size_t i = 0; i < phraseCounts.size(); ++i) {
        softeners += phraseCounts[i];
        if (phraseCounts[i] > 0)
            result.topSofteners.append({softenerPhrases()[qsizetype(i)], phraseCounts[i]});
    }
    result.softenersPer100 = wordTotal >= 1 ? double(softeners) / double(wordTotal) * 100.0 : 0;
    std::stable_sort(result.topSofteners.begin(), result.topSofteners.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    result.topSofteners = result.topSofteners.mid(0, 3);

    result.x = lengthAxis(result.typicalSeconds);
    result.y = softeningAxis(result.softenersPer100);
    const bool long_ = result.x >= 0.5;
    const bool soft = result.y >= 0.5;
    result.kind = long_ ? (soft ? Kind::storyteller : Kind::architect) : (soft ? Kind::diplomat : Kind::sprinter);
    return result;
}

} // namespace tovik
