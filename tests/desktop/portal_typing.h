#pragma once

// Text typed through the desktop's RemoteDesktop portal by the program's own portal keyboard,
// as a dictation is typed where no clipboard reaches other applications, and read back from
// the editor in front through accessibility. For the desktop test that every character lands
// and for the benchmark of the key step.

#include "platform/wayland/local_clipboard.h"

#include <QString>
#include <functional>
#include <memory>

namespace tovik::platform {
class RemoteDesktopKeyboard;
}

namespace tovik::desktop {

// Every character the us layout types at its first two levels (no modifier, or Shift), shifted
// and unshifted side by side, each once: the printable ASCII characters, space among them.
QString everyUsCharacter();

// Turns KWrite's closing brackets typed for the user off (KTextEditor's "Auto Brackets"), as a
// user who wants exactly what they type would: the text read back is then what was typed.
void plainKWrite();

// The edits that turn one text into the other (insertions, deletions, changes), as mistakes.
int mistakes(const QString& sent, const QString& landed);

class PortalTyping {
public:
    PortalTyping();
    ~PortalTyping();

    // Asks the portal for the keyboard, giving the consent in the desktop's dialog where one
    // shows. Returns what went wrong, empty once the keyboard is ours.
    QString start();
    void setStepMs(int ms);

    struct Typed {
        QString landed;        // what the field gained
        double seconds = 0;    // from the first key until the field held it all (or stopped changing)
        bool whole = false;    // the field came to hold exactly what was sent after `before`
    };
    // Types `text` into the field in front; `read` is its whole text, which starts as `before`.
    Typed type(const QString& text, const std::function<QString()>& read);

private:
    platform::LocalClipboard m_clipboard;
    std::shared_ptr<platform::RemoteDesktopKeyboard> m_keyboard;
};

} // namespace tovik::desktop
