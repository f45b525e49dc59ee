#pragma once

#include "core/providers/transcript.h"

#include <QList>

namespace tovik::VAD {

// A silence after a word: the index of the word it follows, and its length in seconds.
struct Pause {
    qsizetype afterWord = 0;
    double seconds = 0;

    bool operator==(const Pause&) const = default;
};

// The silences of at least minPause seconds between timed words, in word order. A word
// whose end time is 0 carries no timing and starts no pause.
QList<Pause> pauses(const QList<TranscriptWord>& words, double minPause);

} // namespace tovik::VAD
