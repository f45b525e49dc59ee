#pragma once

#include "app/pill/pill_state.h"
#include "core/settings/setting_enums.h"

#include <QList>
#include <optional>

namespace tovik {

// The look settings a pill run begins with.
struct PillLook {
    PillFinish finish = PillFinish::inSync;
    PillInk ink = PillInk::white;
    PillIntro intro = PillIntro::rises;
    PillWait wait = PillWait::glow;
    bool operator==(const PillLook&) const = default;
};

// The time line of one run of the animated pill: when it opened, was released, began to
// end, which message it shows since when and how wide its body is. Times are seconds
// after `start`; `start` is absolute (seconds since 1 January 2001). Changed only by
// advance(), once per change of the pill's state; the frames are computed from it alone.
struct SeriousClock {
    struct Ending {
        enum class Kind { success, error, cancel, quiet, fade };
        Kind kind = Kind::fade;
        PillFinish finish = PillFinish::inSync; // success only
        double at = 0;
        bool sameKind(const Ending& o) const { return kind == o.kind && (kind != Kind::success || finish == o.finish); }
        bool operator==(const Ending&) const = default;
    };

    struct Message {
        enum class Kind { text, note, noSpeech, copied, cancelled };
        Kind kind = Kind::copied;
        QString text;               // text; copied: the paste key
        bool isError = false;       // text
        PillNote::Note noteValue;   // note
        std::optional<QString> mic; // noSpeech

        static Message ofText(QString s, bool error) { return {Kind::text, std::move(s), error, {}, {}}; }
        static Message ofNote(PillNote::Note n) { return {Kind::note, {}, false, std::move(n), {}}; }
        static Message ofNoSpeech(std::optional<QString> m) { return {Kind::noSpeech, {}, false, {}, std::move(m)}; }
        static Message of(Kind k) { return {k, {}, false, {}, {}}; }
        static Message ofCopied(QString pasteKey) { return {Kind::copied, std::move(pasteKey), false, {}, {}}; }
        std::optional<PillNote::Note> note() const
        {
            return kind == Kind::note ? std::optional(noteValue) : std::nullopt;
        }
        bool operator==(const Message&) const = default;
    };

    struct WidthStep {
        double at = 0;
        double delta = 0;
        bool operator==(const WidthStep&) const = default;
    };

    double start = 0;
    bool cold = false;
    bool command = false;
    std::optional<double> commandAt;
    PillFinish finish = PillFinish::inSync;
    PillInk ink = PillInk::white;
    PillIntro intro = PillIntro::rises;
    PillWait wait = PillWait::glow;
    bool fromResting = false;
    std::optional<double> voice;
    std::optional<double> release;
    std::optional<double> handsFreeOn;
    std::optional<double> handsFreeOff;
    std::optional<Ending> ending;
    std::optional<Message> message;
    std::optional<double> messageAt;
    std::optional<double> goneAt;
    double baseWidth = 73;
    QList<WidthStep> widthSteps;
    std::optional<double> restingAt;
    double restingDelay = 0;
    bool onlyResting = false;
    bool blank = true;

    bool operator==(const SeriousClock&) const = default;

    // Brings the clock up to date for one change of state at the absolute time `now`.
    void advance(const PillState& old, const PillState& next, double now, const PillLook& look);

    // No ending, message or goneAt on a clock that is not blank.
    bool isOpen() const { return !blank && !ending && !message && !goneAt; }
};

} // namespace tovik
