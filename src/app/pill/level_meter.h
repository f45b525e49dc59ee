#pragma once

#include "core/pipeline/room_level.h"

#include <QList>
#include <mutex>
#include <optional>

namespace tovik {

// The pill's input level meter: every chunk level goes through the room-level estimate;
// the display levels are kept for drawing. Thread-safe under its own lock.
class LevelMeter {
public:
    // Clears the history and onset at a session start; the room estimate keeps its floor.
    void reset();
    // One chunk level (dBFS) with its time (seconds since the reference date).
    void push(float db, double at);

    // The room floor in dBFS, read under the lock.
    float roomFloor() const;
    QList<float> levels() const;
    std::optional<double> onset() const;

    static constexpr int keep = 120; // display levels kept

private:
    mutable std::mutex m_lock;
    RoomLevel m_room{RoomLevel::defaultFloor};
    QList<float> m_levels;
    std::optional<double> m_onset;
};

} // namespace tovik
