#pragma once

// What the suites that dictate on GNOME and KDE Plasma share: editors of other programs started
// into windows of their own and read as a screen reader reads them, the test's own line edit
// with every loss of its keyboard focus written down, the clips played into the microphone, and
// the trigger run as a desktop shortcut runs it.

#include "desktop_run.h"

#include <QLineEdit>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace tovik::desktop {

// A clip of a reading with words of it the on-device engine recognises.
struct Clip {
    const char* id;
    QStringList words;
};
const Clip& readingClip(int round);
// Plays the clip into the virtual microphone; it ends by itself.
std::unique_ptr<QProcess> playClip(const Clip& clip);

// `tovik --trigger <command>`, as a desktop shortcut runs it ("toggle", "down", "up").
void trigger(const QString& command);

// An editor a dictation goes into: how its text is read and whether it holds the focus.
struct Editor {
    QString name;
    std::function<QString()> text;
    std::function<bool()> focused;
    bool password = false;
};

// A program of its own kind, started into a window of its own (mutter and KWin focus a new
// window).
struct OutsideEditor {
    const char* name;
    QString program;
    QStringList arguments;
};
// Starts it, its output into the run's folder, and waits until one of its fields is in front;
// `error` says what went wrong, empty when nothing did.
std::unique_ptr<Program> openOutside(const OutsideEditor& outside, QString& error);
// The started program as an editor: its longest text (its document, or its one line edit),
// the focus in one of its windows.
Editor editorOf(const OutsideEditor& outside, const Program& program, bool password = false);

// The test's own line edit in a window of its own; every time that window lost the keyboard
// (a window of the test's has no other) is written down.
class OwnEditor {
public:
    OwnEditor();
    QLineEdit& edit() { return m_edit; }
    bool focused() const;
    // The windows that took the keyboard from it ("none" when no window had it), since the last
    // clear.
    const QStringList& focusChanges() const { return m_changes; }
    void clearChanges() { m_changes.clear(); }
    Editor editor(const QString& name, bool password = false);

private:
    QLineEdit m_edit;
    QStringList m_changes;
};

} // namespace tovik::desktop
