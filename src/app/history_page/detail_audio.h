#pragma once

#include "core/store/dictation_record.h"
#include "ui/view/view.h"

#include <vector>

namespace tovik {

class AudioPlayback;

// The player under a dictation's text: a round play button, the recording's waveform
// (computed off the main thread), and its length, which turns into an elapsed / total
// clock while it plays.
ui::View DetailAudio(const DictationRecord& record, AudioPlayback& playback);

// Whether the player plays this record: only a stored record (one with an id) can be the
// one playing.
bool isPlaying(const std::optional<qint64>& playingID, const DictationRecord& record);

// The waveform of `bars` drawn across a width: bar columns on a 5-point pitch, those left
// of `progress` bright. Exposed for the tests: the column heights and brightness.
struct WaveColumn {
    double x = 0;
    double height = 0;
    bool played = false;
};
std::vector<WaveColumn> waveColumns(const std::vector<double>& bars, double width, double height, double progress);

} // namespace tovik
