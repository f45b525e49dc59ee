#pragma once

#include "core/store/dictation_record.h"

#include <QDateTime>

namespace tovik::render {

// The dictation the "what-you-said" still shows: a Spanish sentence with English words,
// two fillers first, a company name heard with doubt, an hour corrected (five, then six).
DictationRecord whatYouSaidSample(const QDateTime& now);

} // namespace tovik::render
