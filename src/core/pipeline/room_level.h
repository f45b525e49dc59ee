#pragma once

#include <QList>
#include <optional>

namespace tovik {

// Turns the per-chunk input levels into the pill meter's display level, measured against
// the room's own noise floor, and a voice flag. A plain value with no clock: the caller
// passes each level's time (seconds on any monotonic clock). Levels are dBFS.
class RoomLevel {
public:
    static constexpr float window = 20.0f;        // dB above the floor that fill the meter
    static constexpr float gate = 6.0f;           // dB above the floor that still show empty
    static constexpr float voiceLine = -52.0f;    // the lowest level that can be voice
    static constexpr float peakFall = 8.0f;       // dB per second
    static constexpr float defaultFloor = -60.0f;
    static constexpr float lowestFloor = -75.0f;
    static constexpr float highestFloor = -30.0f;
    static constexpr float riseRate = 20.0f;      // dB per second the floor may rise
    static constexpr double block = 0.1;          // seconds per minimum block
    static constexpr int blocks = 20;             // closed block minima kept
    static constexpr float onsetAbove = 10.0f;
    static constexpr int onsetChunks = 5;
    static constexpr float speechLine = -45.0f;
    static constexpr double priorSpan = 1.0;

    struct Push {
        float level = 0;
        bool voice = false;
    };

    explicit RoomLevel(float floor = defaultFloor);

    // A new dictation: the state of a fresh estimate over the current floor, which also
    // stays the prior of the first second.
    void restart();
    Push push(float db, double at);

    float floor() const { return m_floor; }
    float level() const { return m_level; }
    std::optional<float> shortTerm() const { return m_shortTerm; }

private:
    float m_floor;
    float m_level = 0;
    std::optional<float> m_shortTerm;
    QList<float> m_mins;
    float m_blockMin;
    std::optional<double> m_blockStart;
    std::optional<double> m_lastTime;
    std::optional<float> m_prior;
    std::optional<double> m_firstTime;
    std::optional<float> m_peak;
    int m_aboveRun = 0;
    int m_loudRun = 0;
};

} // namespace tovik
