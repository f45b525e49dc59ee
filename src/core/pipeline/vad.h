#pragma once

#include "core/providers/transcript.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <span>
#include <vector>

namespace tovik::VAD {

// The energy-based voice activity detector, over one whole recording at a time. A
// normal tier finds frames louder than a threshold above the recording's own noise
// floor; when it hears nothing, a lower quiet look is tried and believed only when the
// pitch tracker finds enough voiced frames in it. Pure and stateless: safe anywhere.
// Every caller uses the default settings.
struct Settings {
    double frameSeconds = 0.02;
    float marginDB = 9;
    float absoluteFloorDB = -52;
    float quietFloorDB = -65;
    float quietMarginDB = 15;
    int quietVoicedFrames = 4;
    double minSpeech = 0.12;
    double hangover = 0.25;

    bool operator==(const Settings&) const = default;
};

struct Segment {
    double start = 0; // seconds from the first sample
    double end = 0;
    bool operator==(const Segment&) const = default;
};

enum class Tier { normal, quiet };
QString rawValue(Tier tier);

// Why the detector decided as it did; its description goes into the log.
struct Reading {
    float peakDB = -100;
    float floorDB = -100;
    float threshold = 0;
    float quietThreshold = 0;
    std::optional<int> voicedFrames; // absent when the quiet look did not reach the pitch check
    std::optional<Tier> tier;        // absent when no speech was heard

    QString description() const;
    bool operator==(const Reading&) const = default;
};

struct Detection {
    QList<Segment> segments;
    Reading reading;
};

// One level per frame (dBFS, never below -100); the last frame may be shorter.
std::vector<float> frameLevels(std::span<const float> samples, int sampleRate, const Settings& settings = {});
Detection detect(std::span<const float> samples, int sampleRate, const Settings& settings = {});
QList<Segment> segments(std::span<const float> samples, int sampleRate, const Settings& settings = {});
// Over 16-bit PCM at 16 kHz.
bool hasSpeech(const QByteArray& pcm, const Settings& settings = {});
Reading reading(const QByteArray& pcm, const Settings& settings = {});
// The recording with leading and trailing silence cut to `padding` and every longer
// pause cut to `maxPause`, half after the earlier speech and half before the later.
QByteArray compact(const QByteArray& pcm, double padding, double maxPause, const Settings& settings = {});

} // namespace tovik::VAD
