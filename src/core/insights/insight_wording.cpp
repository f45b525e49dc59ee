#include "core/insights/insight_wording.h"

#include "core/insights/word_rules.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace tovik::InsightsWords {

using namespace Qt::StringLiterals;

const QStringList& noteNames()
{
    static const QStringList names{u"C"_s,  u"C♯"_s, u"D"_s,  u"D♯"_s, u"E"_s,  u"F"_s,
                                   u"F♯"_s, u"G"_s,  u"G♯"_s, u"A"_s,  u"A♯"_s, u"B"_s};
    return names;
}

const QList<std::pair<int, QString>>& guitar()
{
    static const QList<std::pair<int, QString>> strings{
        {40, u"low E"_s}, {45, u"A"_s}, {50, u"D"_s}, {55, u"G"_s}, {59, u"B"_s}, {64, u"high E"_s}};
    return strings;
}

const QList<std::pair<int, QString>>& violin()
{
    static const QList<std::pair<int, QString>> strings{{55, u"G"_s}, {62, u"D"_s}, {69, u"A"_s}, {76, u"E"_s}};
    return strings;
}

int midi(double hz)
{
    if (!(hz > 0) || !std::isfinite(hz))
        return 0;
    return int(InsightsEngine::rounded(12.0 * std::log2(hz / 440.0) + 69.0));
}

QString noteName(int midiNumber)
{
    const int pitchClass = ((midiNumber % 12) + 12) % 12;
    return noteNames()[pitchClass] + QString::number(midiNumber / 12 - 1);
}

QString noteNameOf(double hz)
{
    return noteName(midi(hz));
}

OpenString openString(int midiNumber)
{
    const bool onGuitar = midiNumber < 67;
    const auto& strings = onGuitar ? guitar() : violin();
    const std::pair<int, QString>* nearest = &strings.first();
    for (const auto& string : strings)
        // Ascending table: an equally near later string is the higher one.
        if (std::abs(midiNumber - string.first) <= std::abs(midiNumber - nearest->first))
            nearest = &string;
    return {onGuitar ? u"guitar"_s : u"violin"_s, nearest->second, midiNumber - nearest->first};
}

QString openStringLine(int midiNumber)
{
    static const QStringList counts{u"Two"_s, u"Three"_s, u"Four"_s, u"Five"_s, u"Six"_s};
    const OpenString nearest = openString(midiNumber);
    const QString tail = u"a "_s + nearest.instrument + u"'s "_s + nearest.string + u" string."_s;
    const QString direction = nearest.offset < 0 ? u"below"_s : u"above"_s;
    const int distance = std::abs(nearest.offset);
    if (distance == 0)
        return u"Right on "_s + tail;
    if (distance == 1)
        return u"A semitone "_s + direction + u' ' + tail;
    return counts[std::min(distance, 6) - 2] + u" semitones "_s + direction + u' ' + tail;
}

QString paceTrait(int pace)
{
    if (pace < 120)
        return u"Unhurried"_s;
    return pace <= 160 ? u"Steady"_s : u"Brisk"_s;
}

QString melodyTrait(double melody)
{
    if (melody < 5.0)
        return u"Level"_s;
    return melody <= 8.0 ? u"Expressive"_s : u"Melodic"_s;
}

QString hourName(int hour)
{
    if (hour == 0)
        return u"12 AM"_s;
    if (hour == 12)
        return u"12 PM"_s;
    return hour < 12 ? QString::number(hour) + u" AM"_s : QString::number(hour - 12) + u" PM"_s;
}

std::optional<int> busiestHour(const QList<qint64>& words)
{
    if (words.isEmpty())
        return std::nullopt;
    const auto largest = std::max_element(words.cbegin(), words.cend());
    if (*largest < 1)
        return std::nullopt;
    return int(largest - words.cbegin());
}

bool lunchIsQuiet(const QList<qint64>& words)
{
    if (words.size() != 24)
        return false;
    qint64 sum = 0;
    for (const int hour : {9, 10, 11, 14, 15, 16, 17})
        sum += words[hour];
    if (sum < 12)
        return false;
    return double(words[12] + words[13]) / 2.0 < double(sum) / 2.0 / 7.0;
}

std::optional<QString> fraction(double share)
{
    struct Band {
        double from, below;
        const char16_t* word;
    };
    static constexpr std::array<Band, 5> bands{{{0.97, INFINITY, u"all"},
                                                {0.6, 0.97, u"most"},
                                                {0.45, 0.56, u"half"},
                                                {0.29, 0.38, u"a third"},
                                                {0.22, 0.28, u"a quarter"}}};
    for (const Band& band : bands)
        if (share >= band.from && share < band.below)
            return QString::fromUtf16(band.word);
    return std::nullopt;
}

QString shareLine(double share, const QString& app)
{
    const std::optional<QString> word = fraction(share);
    if (!word)
        return QString::number(InsightsEngine::rounded(share * 100.0)) + u"% go to "_s + app + u'.';
    if (*word == u"all"_s)
        return u"All of them go to "_s + app + u'.';
    return word->left(1).toUpper() + word->mid(1) + u" go to "_s + app + u'.';
}

QList<StreakCell> streakCells(const QList<std::optional<qint64>>& activity, int current)
{
    using Kind = StreakCell::Kind;
    if (activity.isEmpty())
        return {};
    qsizetype today = -1;
    for (qsizetype i = activity.size() - 1; i >= 0 && today < 0; --i)
        if (activity[i])
            today = i;
    if (today < 0)
        return QList<StreakCell>(activity.size(), StreakCell::of(Kind::future));

    qsizetype firstActive = -1;
    for (qsizetype i = 0; i < activity.size() && firstActive < 0; ++i)
        if (activity[i] && *activity[i] >= 1)
            firstActive = i;

    QSet<qsizetype> run, passes;
    const qsizetype walkStart = *activity[today] > 0 ? today : today - 1;
    if (current >= 1 && walkStart >= 0) {
        int counted = 0;
        for (qsizetype i = walkStart; i >= 0 && counted < current; --i) {
            if (activity[i] && *activity[i] >= 1) {
                run.insert(i);
                ++counted;
            } else {
                passes.insert(i);
            }
        }
    }
    qint64 scale = 1;
    for (const auto& value : activity)
        if (value)
            scale = std::max(scale, *value);
    const qsizetype latest = run.isEmpty() ? -1 : *std::max_element(run.cbegin(), run.cend());

    QList<StreakCell> cells;
    for (qsizetype i = 0; i < activity.size(); ++i) {
        if (!activity[i])
            cells.append(StreakCell::of(Kind::future));
        else if (firstActive < 0)
            cells.append(StreakCell::of(Kind::off));
        else if (i < firstActive)
            cells.append(StreakCell::of(Kind::before));
        else if (i == latest)
            cells.append(StreakCell::of(Kind::now));
        else if (run.contains(i))
            cells.append(StreakCell::of(Kind::run));
        else if (passes.contains(i))
            cells.append(StreakCell::of(Kind::pass));
        else if (*activity[i] == 0)
            cells.append(StreakCell::of(Kind::off));
        else {
            const double r = double(*activity[i]) / double(scale);
            cells.append(StreakCell::active(r < 0.34 ? 1 : r < 0.67 ? 2 : 3));
        }
    }
    return cells;
}

} // namespace tovik::InsightsWords
