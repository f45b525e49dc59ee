#pragma once

#include <QList>
#include <array>
#include <optional>

namespace tovik::ProfileSchedule {

// The talker profile is republished in editions as the all-time word count grows: at 2,000,
// 4,000, 7,000 and 10,000 words, then every 10,000. Edition 0 is none yet. Negative word
// counts count as 0; products past the 64-bit range give the largest value.
inline constexpr std::array<qint64, 4> opening{2000, 4000, 7000, 10000};
inline constexpr qint64 first = 2000;
inline constexpr qint64 step = 10000;
// Marks stored under an older schedule are moved once while the stored version is lower.
inline constexpr int version = 2;

qint64 edition(qint64 words);
qint64 threshold(qint64 edition);
std::optional<qint64> lastThreshold(qint64 words); // absent below 2,000
qint64 nextThreshold(qint64 words);
qint64 previous(qint64 words);
// Editions 1 through the next one, ascending: ends with the threshold not yet reached.
QList<qint64> thresholds(qint64 through);
qint64 wordsToGo(qint64 words);
double progress(qint64 words); // 0...1 towards the next edition
// The edition to mark as seen for a user who saw the reveal before seen editions were kept.
std::optional<qint64> baselineSeen(std::optional<qint64> stored, bool revealed, qint64 words);
// The highest threshold passed by growing from `from` to `to`.
std::optional<qint64> crossed(qint64 from, qint64 to);

} // namespace tovik::ProfileSchedule
