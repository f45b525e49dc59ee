#pragma once

#include "app/insertion/frontmost_context.h"
#include "app/insertion/inserter.h"
#include "core/command/command_chain.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tovik {

// A dictation that sounded like a command over a selection, kept until "Run it".
struct HeldCommand {
    QString instruction;
    QString selection;
    Inserter::Target target;
    AppContext context;
    std::optional<platform::TextRange> range;
    std::optional<qint64> countBefore;
    std::optional<qint64> countAfter;
    bool viaCopy = false;
    bool terminal = false;

    bool operator==(const HeldCommand&) const = default;
};

// The last command change that Keep, Undo, Redo and a follow-up act on.
struct ChainState {
    CommandChain chain;
    Inserter::Target target;
    std::optional<platform::TextRange> range;
    std::optional<qint64> countBeforeFirst;
    std::optional<qint64> countBeforeLast;
    QString lead;
    bool undone = false;
    AppContext app;

    bool operator==(const ChainState&) const = default;
};

namespace CommandChordKeys {
// The arrow keys (X key codes of the evdev map: left, right, down, up): fn and Control with
// an arrow is a shortcut, not a command.
QList<quint32> arrowKeyCodes();
// The letters whose keys make fn and Control a shortcut.
QStringList letterKeys();
} // namespace CommandChordKeys

// Whether a focused element is at the same place as a stored target: the same process
// (both absent counts as equal) and the same accessibility element (both absent, or equal).
bool samePlace(const Inserter::Target& a, const Inserter::Target& b);

} // namespace tovik
