#pragma once

#include "core/pipeline/vad.h"
#include "core/pipeline/voice_stats.h"
#include "core/settings/setting_keys.h"

#include <QByteArray>
#include <QList>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// How the user spoke in one recording: speech and pause timing from the voice activity
// detector, loudness over the speech frames, and pitch from a YIN tracker. Pure; safe
// from any thread.
namespace tovik::VoiceAnalysis {

inline constexpr double pauseThreshold = 0.4; // seconds; shorter gaps are not pauses
inline const QString& backfillFlag = SettingKeys::voiceBackfill;

// Absent when the recording is shorter than 0.1 s or holds no speech.
std::optional<VoiceStats> analyze(std::span<const float> samples, int sampleRate);
// The same over 16-bit PCM at 16 kHz.
std::optional<VoiceStats> analyze(const QByteArray& pcm);
// The timing part from word timings, for a dictation without usable audio.
std::optional<VoiceStats> fromWordTimings(const QList<TranscriptWord>& words, double audioDuration);

// Pitch estimates in Hz, one per voiced frame in frame order; at most maxFrames frames,
// spread evenly over the speech when there are more.
std::vector<double> pitchTrack(std::span<const float> samples, int sampleRate, const QList<VAD::Segment>& segments,
                               int maxFrames);

// The interpolated percentile of an ascending list, p in 0...1; 0 for an empty list.
double percentile(const std::vector<double>& sorted, double p);

// Speech seconds, pause count, pause seconds and longest pause from spans in time order.
void fillTiming(VoiceStats& stats, const QList<std::pair<double, double>>& spans);

} // namespace tovik::VoiceAnalysis
