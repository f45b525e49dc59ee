#pragma once

#include "app/insertion/frontmost_context.h"
#include "app/insertion/inserter.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tovik {

// A command and its follow-ups on one piece of text.
struct CommandChain {
    enum class Kind { rewrite, after, write };

    Kind kind = Kind::rewrite;
    std::optional<QString> original; // the text before the first change
    QStringList instructions;
    QString latest; // the latest result
    QString placed; // the text now in the field
    int pastes = 0; // paste steps made; Undo and Redo press that many keys

    static QString keepHint() { return QStringLiteral("Say another change, or keep it."); }
    static QString followTitle() { return QStringLiteral("Changing it again"); }
    static QString undoneTitle() { return QStringLiteral("Back to your words"); }
    static QString undoneDetail() { return QStringLiteral("Your original is in place."); }
    static QString keptDetail() { return QStringLiteral("Kept."); }
    static QString firstUseTitle() { return QStringLiteral("This is Command Mode"); }
    static QString firstUseDetail() { return QStringLiteral("Say what to do with your text. Esc cancels."); }

    bool operator==(const CommandChain&) const = default;
};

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
