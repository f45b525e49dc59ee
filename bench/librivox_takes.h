#pragma once

// The takes the on-device benchmarks measure: the five librivox recordings of Debian's
// pocketsphinx-testdata one by one, and joined into takes of about 30 s and 120 s with
// natural pauses between the sentences. Pauses and the lead-in are room tone at the level
// of the recordings' own quietest stretch, so a take sounds like one speaker in one room.

#include "core/audio/pcm.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace tovik::bench {

inline const QString librivoxFolder = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox");
inline const QString englishModelFolder = QStringLiteral("/usr/share/pocketsphinx/model/en-us");

struct Take {
    QString name;
    std::vector<std::int16_t> samples; // 16 kHz mono
    QString reference;                 // the words spoken

    double seconds() const { return double(samples.size()) / 16000.0; }
    QByteArray pcm() const
    {
        return QByteArray(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * 2));
    }
};

struct Recording {
    QString id;
    std::vector<std::int16_t> samples;
    QString reference;
};

inline std::vector<Recording> librivoxRecordings()
{
    std::vector<Recording> found;
    QFile transcription(librivoxFolder + QStringLiteral("/transcription"));
    if (!transcription.open(QIODevice::ReadOnly))
        return found;
    static const QRegularExpression line(QStringLiteral("^(.*)\\((\\S+)\\)\\s*$"));
    static const QRegularExpression markers(QStringLiteral("</?s>"));
    for (const auto& text : QString::fromUtf8(transcription.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const auto match = line.match(text);
        if (!match.hasMatch())
            continue;
        QFile file(librivoxFolder + u'/' + match.captured(2) + QStringLiteral(".wav"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const auto audio = PCM::pcmFromWAV(file.readAll());
        if (!audio || audio->sampleRate != 16000)
            continue;
        found.push_back({match.captured(2), PCM::samples(audio->pcm),
                         QString(match.captured(1)).remove(markers).simplified()});
    }
    return found;
}

// RMS level of a stretch of samples.
inline double rmsOf(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count)
{
    double energy = 0;
    for (std::size_t i = from; i < from + count; ++i)
        energy += double(samples[i]) * double(samples[i]);
    return std::sqrt(energy / double(std::max<std::size_t>(count, 1)));
}

// The RMS of the quietest 50 ms of the recordings.
inline double roomToneLevel(const std::vector<Recording>& recordings)
{
    double quietest = 1e9;
    for (const auto& recording : recordings) {
        for (std::size_t at = 0; at + 800 <= recording.samples.size(); at += 400)
            quietest = std::min(quietest, rmsOf(recording.samples, at, 800));
    }
    return quietest == 1e9 ? 0 : quietest;
}

class RoomTone {
public:
    explicit RoomTone(double level)
        : m_noise(0, std::max(level, 1.0))
    {
    }
    void append(std::vector<std::int16_t>& to, double seconds)
    {
        for (int i = 0; i < int(seconds * 16000); ++i)
            to.push_back(std::int16_t(std::clamp(std::lround(m_noise(m_random)), -32768L, 32767L)));
    }

private:
    std::mt19937 m_random{2026};
    std::normal_distribution<double> m_noise;
};

// The recordings as they are.
inline std::vector<Take> librivoxClips()
{
    std::vector<Take> takes;
    for (const auto& recording : librivoxRecordings())
        takes.push_back({recording.id.section(u'-', -1), recording.samples, recording.reference});
    return takes;
}

// The first `length` samples of a recording as one dictation: half a second of room tone
// before, and after unless it is let go at the last sample.
inline Take asDictation(const QString& name, const QString& reference, const std::vector<std::int16_t>& samples,
                        std::size_t length, RoomTone& tone, bool toneAfter = true)
{
    Take take{name, {}, reference};
    tone.append(take.samples, 0.5);
    take.samples.insert(take.samples.end(), samples.begin(), samples.begin() + std::ptrdiff_t(length));
    if (toneAfter)
        tone.append(take.samples, 0.5);
    return take;
}

// Each recording as one dictation: half a second of room tone before and after.
inline std::vector<Take> librivoxDictations()
{
    const auto recordings = librivoxRecordings();
    RoomTone tone(roomToneLevel(recordings));
    std::vector<Take> takes;
    for (const auto& recording : recordings)
        takes.push_back(asDictation(recording.id.section(u'-', -1), recording.reference, recording.samples,
                                    recording.samples.size(), tone));
    return takes;
}

// Where the last word of a recording ends: the end of its last 20 ms frame within 30 dB of
// the loudest.
inline std::size_t lastWordEnd(const std::vector<std::int16_t>& samples)
{
    constexpr std::size_t frame = 320;
    double loudest = 0;
    for (std::size_t at = 0; at + frame <= samples.size(); at += frame)
        loudest = std::max(loudest, rmsOf(samples, at, frame));
    std::size_t end = samples.size();
    while (end >= frame && rmsOf(samples, end - frame, frame) < loudest / 31.6)
        end -= frame;
    return end;
}

// Short dictations: the first 1.0 to 2.5 s of speech of each recording, cut at its quietest
// 50 ms in that span, with half a second of room tone before and after.
inline std::vector<Take> librivoxShortDictations()
{
    const auto recordings = librivoxRecordings();
    RoomTone tone(roomToneLevel(recordings));
    std::vector<Take> takes;
    for (const auto& recording : recordings) {
        std::size_t cut = std::min<std::size_t>(recording.samples.size(), 40000);
        double quietest = 1e18;
        for (std::size_t at = 16000; at + 800 <= std::min<std::size_t>(recording.samples.size(), 40000); at += 160) {
            const double level = rmsOf(recording.samples, at, 800);
            if (level < quietest) {
                quietest = level;
                cut = at + 400;
            }
        }
        takes.push_back(asDictation(QStringLiteral("short-") + recording.id.section(u'-', -1), {}, recording.samples,
                                    cut, tone));
    }
    return takes;
}

// Dictations let go right at their last word, with nothing after it: each recording (the
// 3 s one is "he was not an ill disposed young man") after half a second of room tone.
inline std::vector<Take> librivoxReleasedAtLastWord()
{
    const auto recordings = librivoxRecordings();
    RoomTone tone(roomToneLevel(recordings));
    std::vector<Take> takes;
    for (const auto& recording : recordings)
        takes.push_back(asDictation(QStringLiteral("last-word-") + recording.id.section(u'-', -1), recording.reference,
                                    recording.samples, lastWordEnd(recording.samples), tone, false));
    return takes;
}

// The recordings read `rounds` times in a row, a pause of 0.6 to 1.2 s after each.
inline Take librivoxLongTake(const QString& name, int rounds)
{
    const auto recordings = librivoxRecordings();
    RoomTone tone(roomToneLevel(recordings));
    std::mt19937 random(rounds);
    std::uniform_real_distribution<double> pause(0.6, 1.2);
    Take take{name, {}, {}};
    if (recordings.empty())
        return take;
    tone.append(take.samples, 0.5);
    QStringList words;
    for (int round = 0; round < rounds; ++round) {
        for (const auto& recording : recordings) {
            take.samples.insert(take.samples.end(), recording.samples.begin(), recording.samples.end());
            tone.append(take.samples, pause(random));
            words.append(recording.reference);
        }
    }
    take.reference = words.join(u' ');
    return take;
}

// Word-level edit distance of a hypothesis from the reference, and the reference's length.
inline std::pair<qsizetype, qsizetype> wordErrors(const QString& reference, const QString& hypothesis)
{
    auto words = [](const QString& text) {
        static const QRegularExpression fillers(QStringLiteral("</?s>|\\([^)]*\\)|[^a-z' ]"));
        return text.toLower().replace(fillers, QStringLiteral(" ")).split(u' ', Qt::SkipEmptyParts);
    };
    const QStringList ref = words(reference);
    const QStringList hyp = words(hypothesis);
    std::vector<qsizetype> row(std::size_t(hyp.size() + 1));
    for (qsizetype j = 0; j <= hyp.size(); ++j)
        row[std::size_t(j)] = j;
    for (qsizetype i = 1; i <= ref.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= hyp.size(); ++j) {
            const qsizetype above = row[std::size_t(j)];
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1,
                                            diagonal + (ref[i - 1] == hyp[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return {row[std::size_t(hyp.size())], ref.size()};
}

} // namespace tovik::bench
