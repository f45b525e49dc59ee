#pragma once

#include <optional>
#include <variant>

namespace tovik {

// The user's own copy and cut presses, counted by the key tap, so that a copy made by
// the user is never taken for the answer to the program's synthetic copy.
struct CopyPresses {
    static constexpr double echoWindow = 0.04;
    static constexpr double clockSlack = 0.01;

    struct Copy {
        std::optional<double> event; // the key event's own time stamp
        double handled = 0;          // uptime when the key tap handled it
    };
    struct Cut {};
    using Key = std::variant<Copy, Cut>;

    int count = 0;
    int echoes = 0;
    std::optional<double> tovikCopiedAt;

    void tovikCopied(double at) { tovikCopiedAt = at; }
    bool isEcho(const Key& key) const;
    // Counts one press; false when it was the echo of the program's own copy.
    bool pressed(const Key& key);

    bool operator==(const CopyPresses&) const = default;
};

} // namespace tovik
