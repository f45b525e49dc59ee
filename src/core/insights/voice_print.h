#pragma once

#include "core/insights/record_digest.h"
#include "core/store/dictation_record.h"

#include <QList>
#include <cstdint>
#include <optional>
#include <utility>

namespace tovik {

// The numbers that shape one dictation's stroke in a voice print.
struct PrintStroke {
    double seconds = 0; // at least 0.5
    double pace = 60; // words per minute, 60...220
    double soft = 0; // softening, 0...1
    double wobble = 0; // pitch range, 0...0.9
    double loud = 0.72; // 0.72...1
    QList<std::pair<double, double>> gaps; // pause marks as fractions of the length, at most 7
    std::uint32_t seed = 0; // the drawing's own randomness starts here
    bool operator==(const PrintStroke&) const = default;
};

namespace InsightsEngine {

// One stroke per dictation of at least half a second, in the given order (oldest first),
// over at most 900 of them spread evenly. `typical` is the pitch range to assume where
// none was measured. Deterministic: the same records always give the same strokes.
QList<PrintStroke> strokes(const QList<DictationRecord>& records, std::optional<double> typical);
QList<PrintStroke> strokes(const Digests& records, std::optional<double> typical);

} // namespace InsightsEngine

} // namespace tovik
