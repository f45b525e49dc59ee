#pragma once

#include "core/pipeline/room_level.h"

#include <array>
#include <mutex>
#include <optional>

namespace tovik {

// The pill's input levels: a ring of the most recent display levels, measured against the
// room's own noise floor, and the time voice was first heard. Written by the capture
// queue, read by the pill's views; every operation holds the meter's lock.
class LevelMeter {
public:
    static constexpr int length = 48;

    // One chunk level (dBFS) with its time (seconds since the reference date).
    void push(float db, double at);
    // A new session: the history empties and the onset is forgotten; the room floor
    // learned so far carries over.
    void reset();
    // The level `ago` entries before the newest; any number wraps into the ring.
    float level(int ago) const;
    std::optional<double> onset() const;
    float roomFloor() const;

private:
    mutable std::mutex m_lock;
    std::array<float, length> m_history{};
    int m_head = 0;
    RoomLevel m_room{RoomLevel::defaultFloor};
    std::optional<double> m_onset;
};

} // namespace tovik
