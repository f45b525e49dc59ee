#pragma once

#include "app/pill/pill_note.h"

#include <QString>
#include <optional>

namespace tovik {

// One floating notice card: what it says, its one button and how long it stays.
struct Notice {
    struct Icon {
        enum class Kind { key, commandMode, mic, warning };
        Kind kind = Kind::warning;
        QString key; // the key's name, for `key`
        bool operator==(const Icon&) const = default;
    };

    struct Action {
        enum class Kind { fix, commandModeSettings, runCommand, practice, feedback };
        Kind kind = Kind::fix;
        PillNote::Action fix = PillNote::Action::microphone; // for `fix`
        bool operator==(const Action&) const = default;

        static Action fixing(PillNote::Action action) { return {Kind::fix, action}; }
        static Action of(Kind kind) { return {kind, PillNote::Action::microphone}; }
    };

    struct Button {
        QString title;
        Action action;
        bool operator==(const Button&) const = default;
    };

    Icon icon;
    QString title;
    QString detail;
    std::optional<Button> button;
    double duration = 5.0; // seconds
    bool waits = false;    // stays until the user acts

    bool operator==(const Notice&) const = default;
};

} // namespace tovik
