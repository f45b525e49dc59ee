#pragma once

#include "app/pill/pill_note.h"

#include <QString>
#include <optional>

namespace tovik {

// What the pill is asked to show.
struct PillState {
    enum class Kind {
        message,
        note,
        noSpeech,
        hidden,
        resting,
        listening,
        handsFree,
        processing,
        commandListening,
        commandProcessing,
        inserted,
        cancelled,
        done,
        copied,
    };

    Kind kind = Kind::hidden;
    QString text;                 // message; copied: the key that pastes in the front application
    bool isError = false;         // message
    PillNote::Note note;          // note
    std::optional<QString> mic;   // noSpeech

    static PillState message(QString text, bool isError) { return {Kind::message, std::move(text), isError, {}, {}}; }
    static PillState noSpeech(std::optional<QString> mic) { return {Kind::noSpeech, {}, false, {}, std::move(mic)}; }
    static PillState of(Kind kind) { return {kind, {}, false, {}, {}}; }
    static PillState copied(QString pasteKey) { return {Kind::copied, std::move(pasteKey), false, {}, {}}; }
    // The paste key a copied state names: its own, or Control-V.
    static QString pasteKeyShown(const QString& pasteKey) { return pasteKey.isEmpty() ? QStringLiteral("Ctrl+V") : pasteKey; }

    QString describe() const;
    bool operator==(const PillState&) const = default;

    // The pill listens (held, hands-free, or for a command) or works on what it heard.
    static bool isListening(Kind k) { return k == Kind::listening || k == Kind::handsFree || k == Kind::commandListening; }
    static bool isProcessing(Kind k) { return k == Kind::processing || k == Kind::commandProcessing; }
};

} // namespace tovik
