#include <gtest/gtest.h>

#include "core/insights/deep_computation.h"
#include "core/insights/first_seen.h"
#include "insights_test_support.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTextStream>

// The in-depth statistics over generated histories, held against figures recorded from
// the computation as it stood before it was rewritten into accumulators. A mismatch
// writes the whole description next to the test program for a diff.

using namespace tovik;
using namespace tovik::InsightsEngine;
using namespace Qt::StringLiterals;

namespace {

// A small generator, so the histories are the same on every machine.
struct Dice {
    quint64 state;
    quint32 next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(state >> 33);
    }
    int below(int n) { return int(next() % quint32(n)); }
    double unit() { return double(next() % 100000) / 100000.0; }
    template <class T>
    const T& pick(const QList<T>& list) { return list[below(int(list.size()))]; }
};

const QStringList wordPool{u"the"_s,         u"report"_s,     u"maybe"_s,   u"I"_s,        u"think"_s,
                           u"um"_s,          u"uh"_s,         u"just"_s,    u"kind"_s,     u"of"_s,
                           u"Kubernetes"_s,  u"don't"_s,      u"rock'n'roll"_s, u"café"_s, u"naïve"_s,
                           u"meeting"_s,     u"tomorrow."_s,  u"Hello,"_s,  u"world!"_s,   u"sorry"_s,
                           u"perhaps"_s,     u"antidisestablishmentarianism"_s, u"x"_s, u"42"_s, u"a"_s,
                           u"little"_s,      u"quizás"_s,     u"creo"_s,    u"que"_s,      u"'tis"_s};
const QList<std::optional<QString>> appPool{std::nullopt, u"Firefox"_s, u"Slack"_s, u"Terminal"_s,
                                            u"Mail"_s, u"Code"_s, u"Notes"_s, u"Writer"_s};
const QList<std::optional<QString>> languagePool{std::nullopt, u"en"_s, u"en,fr"_s, u"de"_s, u"xx"_s, u""_s, u"es"_s};

QString sentence(Dice& dice, int words)
{
    QStringList out;
    for (int i = 0; i < words; ++i)
        out.append(dice.pick(wordPool));
    return out.join(u' ');
}

QList<DictationRecord> history(quint64 seed, int count)
{
    Dice dice{seed};
    QList<DictationRecord> records;
    QDateTime at = test::local("Europe/Berlin", 2026, 3, 20, 6);
    for (int i = 0; i < count; ++i) {
        at = at.addSecs(qint64(dice.below(40000)) + 60);
        const int words = dice.below(9) == 0 ? 0 : 1 + dice.below(60);
        const double seconds = dice.below(6) == 0 ? dice.unit() : dice.unit() * 140;
        QString text = sentence(dice, words);
        if (dice.below(5) == 0) { // a word never said before
            QString coined;
            for (int k = 0, length = 3 + dice.below(9); k < length; ++k)
                coined.append(QChar(u'a' + dice.below(26)));
            text += u' ' + coined;
        }
        DictationRecord record = test::dictation(at, text, seconds);
        record.rawText = dice.below(3) == 0 ? std::optional(sentence(dice, words + 2)) : std::nullopt;
        record.appName = dice.pick(appPool);
        record.languages = dice.pick(languagePool);
        if (dice.below(4) != 0)
            record.latInserted = dice.below(10) == 0 ? -1.0 + dice.unit() * 40 : dice.unit() * 2;
        if (dice.below(3) != 0) {
            VoiceStats stats;
            stats.source = dice.below(4) == 0 ? VoiceStats::Source::words : VoiceStats::Source::audio;
            stats.speechSeconds = seconds * (0.3 + 0.7 * dice.unit());
            stats.startDelay = dice.unit();
            stats.pauseCount = dice.below(7);
            stats.pauseSeconds = stats.pauseCount * dice.unit();
            stats.longestPause = dice.unit() * 2;
            if (dice.below(2))
                stats.pitchMedianHz = 30 + dice.unit() * 620;
            if (dice.below(2))
                stats.pitchRangeSemitones = dice.unit() * 12;
            if (dice.below(2))
                stats.loudnessDB = -40 + dice.unit() * 30;
            if (dice.below(2))
                stats.dynamicRangeDB = dice.unit() * 30;
            record.setVoice(stats);
        }
        records.append(record);
    }
    return records;
}

QString number(double v) { return QString::number(v, 'g', 12); }
template <class T>
QString maybe(const std::optional<T>& v)
{
    if (!v)
        return u"-"_s;
    if constexpr (std::is_same_v<T, QString>)
        return *v;
    else if constexpr (std::is_floating_point_v<T>)
        return number(*v);
    else
        return QString::number(*v);
}
QString date(const QDateTime& d) { return d.toString(Qt::ISODate); }
QString counts(const QList<InsightsCount>& list)
{
    QStringList out;
    for (const auto& c : list)
        out.append(c.label + u'=' + QString::number(c.count));
    return out.join(u", ");
}
QString grid(const QList<std::array<qint64, 24>>& rows)
{
    QStringList out;
    for (const auto& row : rows) {
        QStringList cells;
        for (const qint64 n : row)
            cells.append(QString::number(n));
        out.append(cells.join(u' '));
    }
    return out.join(u" / ");
}

QString describe(const InsightsDeep& d)
{
    QString text;
    QTextStream s(&text);
    s << "dictations " << d.dictations << " words " << d.words << " talk " << number(d.talkSeconds) << '\n';
    s << "median " << maybe(d.medianSeconds) << " s, " << maybe(d.medianWords) << " words\n";
    s << "lengths " << counts(d.lengths) << '\n';
    s << "hourWeekday " << grid(d.hourWeekday) << '\n';
    for (const auto& app : d.apps)
        s << "app " << app.name << ' ' << app.dictations << ' ' << app.words << ' ' << number(app.averageSeconds) << ' '
          << maybe(app.wpm) << '\n';
    s << "latency " << maybe(d.latencyMedian) << ' ' << maybe(d.latencyP90) << ' ' << maybe(d.latencyFastest) << ' '
      << maybe(d.underASecond) << ' ' << maybe(d.latencySlowest) << '\n';
    if (d.longest)
        s << "longest " << number(d.longest->seconds) << ' ' << maybe(d.longest->app) << ' ' << date(d.longest->date) << '\n';
    if (d.busiestDay)
        s << "busiest " << date(d.busiestDay->date) << ' ' << d.busiestDay->words << '\n';
    if (d.mostInADay)
        s << "mostInADay " << date(d.mostInADay->date) << ' ' << d.mostInADay->count << '\n';
    if (d.fastest)
        s << "fastest " << d.fastest->wpm << ' ' << maybe(d.fastest->app) << ' ' << date(d.fastest->date) << '\n';
    s << "measured " << d.measured << ' ' << d.measuredAudio << " pace " << maybe(d.talkingPace) << '\n';
    s << "paces " << counts(d.paces) << '\n';
    for (const auto& part : d.paceByPart)
        s << "part " << part.label << ' ' << maybe(part.pace) << '\n';
    s << "pauses " << maybe(d.pausesPerMinute) << ' ' << maybe(d.averagePause) << ' ' << maybe(d.longestPause) << ' '
      << maybe(d.thinkShare) << ' ' << maybe(d.startDelay) << '\n';
    s << "voice " << maybe(d.pitchRange) << ' ' << maybe(d.loudness) << ' ' << maybe(d.dynamicRange) << '\n';
    s << "vocabulary " << d.uniqueWords << ' ' << maybe(d.richness) << ' ' << maybe(d.sentenceWords) << ' '
      << maybe(d.longestWord) << '\n';
    s << "new " << maybe(d.newWords) << ' ' << d.newWordsSample.join(u',') << " chips " << d.newWordChips.join(u',') << '\n';
    for (const auto& [name, share] : d.languages)
        s << "language " << name << ' ' << number(share) << '\n';
    s << "activeDays " << d.activeDays << " apps " << d.appCount << '\n';
    s << "hourWeekdayWords " << grid(d.hourWeekdayWords) << '\n';
    s << "lengthBins " << counts(d.lengthBins) << '\n';
    s << "latencyBins " << counts(d.latencyBins) << '\n';
    s << "longestWords " << maybe(d.longestWords) << '\n';
    s << "softeners " << counts(d.softeners) << " per100 " << maybe(d.softenersPer100) << '\n';
    s << "fillers " << counts(d.fillerCounts) << '\n';
    s << "pitch " << maybe(d.pitchMedianHz) << ' ' << maybe(d.pitchLowHz) << ' ' << maybe(d.pitchHighHz) << '\n';
    s.flush();
    return text;
}

QString digest(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

} // namespace

TEST(DeepRecorded, GeneratedHistoriesGiveTheRecordedFigures)
{
    struct Case {
        quint64 seed;
        int count;
        int earlier; // records before the stretch, for first-seen words
        bool hasEarlier;
        const char* recorded;
    };
    // clang-format off
    const Case cases[] = {
        {1, 0, 0, false, "117d2cef0e01e228"},
        {2, 1, 0, false, "87be1e49ebbb5f7f"},
        {3, 3, 0, false, "9f6b3614ed901992"},
        {4, 12, 0, false, "ff3a0e3cfc1a058c"},
        {5, 40, 10, true, "8e4937cfede22c4f"},
        {6, 80, 0, true, "d8783a5e992e25b9"},
        {7, 150, 40, true, "3ce330cd59f06c9f"},
        {8, 300, 100, false, "7b6b7a935fa0ce2b"},
        {9, 7, 5, true, "f29cd723589f30f9"},
    };
    // clang-format on
    const Calendar calendar{u"Europe/Berlin"_s};
    QStringList actual;
    bool same = true;
    for (const Case& c : cases) {
        const QList<DictationRecord> all = history(c.seed, c.earlier + c.count);
        const QList<DictationRecord> stretch = all.mid(c.earlier);
        const QDateTime start = stretch.isEmpty() ? test::local("UTC", 2026, 1, 1) : stretch.first().createdAt;
        const QString text = describe(deep(stretch, start, c.hasEarlier, firstSeen(all), calendar));
        actual.append(u"== seed "_s + QString::number(c.seed) + u'\n' + text);
        EXPECT_EQ(digest(text).toStdString(), std::string(c.recorded)) << "seed " << c.seed;
        same = same && digest(text) == QLatin1String(c.recorded);
    }
    if (!same) {
        QFile out(u"deep_recorded_actual.txt"_s);
        if (out.open(QIODevice::WriteOnly))
            out.write(actual.join(u'\n').toUtf8());
    }
}
