#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The keys that paste, copy and undo in an application, from one table. Most applications
// take Control-V, -C and -Z; a terminal is one kind of row (Control-Shift-V and -C, or
// Shift-Insert from the primary selection, and no undo, for Control-Z suspends there);
// Emacs takes Shift-Insert and Control-Insert, for Control-V scrolls and Control-C is a
// prefix key there.
namespace tovik::AppChords {

enum class Chord { controlV, controlShiftV, shiftInsert, controlC, controlShiftC, controlInsert, controlZ, none };

struct Keys {
    Chord paste = Chord::controlV;
    Chord copy = Chord::controlC;
    Chord undo = Chord::controlZ;
    // The paste reads the primary selection (xterm and its kin), which gets the text too.
    bool pastesPrimary = false;

    bool operator==(const Keys&) const = default;
};

struct Row {
    QString name;
    QStringList linuxIDs; // desktop-file ids and WM_CLASS names, compared lower-cased
    Keys keys;
};

// Every application with keys of its own: the editors', then one row per terminal.
const QList<Row>& rows();
// The keys of an application. `terminal`: known to be a terminal (by its role) though the
// table may have no row for it.
Keys of(const std::optional<QString>& bundleID, bool terminal);
// The chord as the user reads it: "Ctrl+V", "Shift+Insert", ...
QString name(Chord chord);

} // namespace tovik::AppChords
