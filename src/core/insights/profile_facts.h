#pragma once

#include "core/insights/calendar.h"
#include "core/insights/talker_profile.h"
#include "core/insights/voice_print.h"
#include "core/insights/record_digest.h"
#include "core/store/dictation_record.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace tovik {

// The talker profile as the profile cards show it, with the numbers and words around it.
struct ProfileFacts {
    InsightsProfile profile;
    qint64 words = 0;
    qint64 dictations = 0;
    qint64 days = 0;
    std::optional<qint64> pace; // words per minute of measured speech
    std::optional<double> melody; // typical pitch range, semitones
    std::optional<double> pausesPerMinute;
    std::optional<int> noteMIDI; // the voice's typical pitch
    std::optional<std::pair<QString, qint64>> topSoftener; // said at least 3 times
    std::optional<QString> sentence;
    QList<PrintStroke> strokes;
    double minutesSaved = 0;
    std::optional<int> wpm; // of the group's last week, else of the whole group

    std::optional<QString> paceTrait() const;
    std::optional<QString> melodyTrait() const;
    std::optional<QString> noteName() const;

    static QString paceTrait(qint64 pace);
    static QString melodyTrait(double melody);
    static QString noteName(int midi);
    static int midi(double hz);
    // The MIDI note of a typical pitch above 40 Hz; none for no pitch or an infinite one.
    static std::optional<int> noteOf(std::optional<double> hz);
    // "right on a guitar's A string", "near a violin's E string"; none further than a semitone.
    static std::optional<QString> openString(int midi);

    bool operator==(const ProfileFacts&) const = default;
};

namespace InsightsEngine {

// The facts of any group of dictations; none when none has text.
std::optional<ProfileFacts> profileFacts(const QList<DictationRecord>& records, const Calendar& calendar);
// The same over digests taken with the same calendar.
std::optional<ProfileFacts> profileFacts(const Digests& records, const Calendar& calendar);
// An example sentence typical of the kind, from the last 400 of the records (oldest first):
// the median length of those that qualify.
std::optional<QString> sentence(const QList<DictationRecord>& records, InsightsProfile::Kind kind);

} // namespace InsightsEngine

} // namespace tovik
