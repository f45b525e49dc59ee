#pragma once

#include "core/insights/record_digest.h"
#include "core/store/dictation_record.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace tovik {

// Where the user sits on the talker map: how long their dictations typically run (x) and
// how much they soften what they say (y), each 0.1 ... 0.9, with the quadrant's kind.
struct InsightsProfile {
    enum class Kind { sprinter, architect, diplomat, storyteller };

    Kind kind = Kind::sprinter;
    double x = 0.1;
    double y = 0.1;
    double typicalSeconds = 0;
    double softenersPer100 = 0;
    QList<std::pair<QString, int>> topSofteners; // at most 3, most frequent first

    // The softener figures do not take part.
    bool operator==(const InsightsProfile& other) const
    {
        return kind == other.kind && x == other.x && y == other.y && typicalSeconds == other.typicalSeconds;
    }
};

namespace ProfileKinds {

const QList<InsightsProfile::Kind>& allCases();
// The stored identity: "Sprinter", "Architect", "Diplomat", "Storyteller".
QString rawValue(InsightsProfile::Kind kind);
std::optional<InsightsProfile::Kind> fromRawValue(const QString& text);
QString plainName(InsightsProfile::Kind kind); // the sprinter is shown as "Closer"
QString talkerName(InsightsProfile::Kind kind); // "The " and the plain name
QString meaning(InsightsProfile::Kind kind); // to the user
QString saidOf(InsightsProfile::Kind kind); // of the user

} // namespace ProfileKinds

namespace InsightsEngine {

// Any records, none included, give a profile. Reads what was heard (the raw text, else
// the inserted text) for the softeners.
InsightsProfile profile(const QList<DictationRecord>& records);
InsightsProfile profile(const Digests& records);

// The pieces of the profile the map trail replays. The text heard: raw, else inserted.
QString heardText(const DictationRecord& record);
// Occurrences of each softener phrase in the text, in the order of softenerPhrases().
QList<int> softenerCounts(const QString& text);
// Map axes: doubling the typical length or the softener rate moves the position by 0.25.
double lengthAxis(double typicalSeconds);
double softeningAxis(double softenersPer100);

} // namespace InsightsEngine

} // namespace tovik
