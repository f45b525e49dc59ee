#pragma once

// The desktop the test runs on (started by run_desktop.sh): applications we did not write,
// driven the way a user drives them, through the X server.

#include "desktop_accessibility.h"
#include "desktop_run.h"

#include <QByteArray>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

typedef struct _XDisplay Display;
typedef struct _AtspiAccessible AtspiAccessible;

namespace tovik::desktop {

// The test's own connection to the X server.
class X11 {
public:
    X11();
    ~X11();
    bool isOpen() const { return m_dpy != nullptr; }

    // The top-level window of a process, once it has one.
    std::optional<unsigned long> windowOf(qint64 pid) const;
    std::optional<unsigned long> activeWindow() const;
    // Where a process shows a window of that width (and height, when given), on the screen.
    std::optional<QRect> shownWindow(qint64 pid, int width, std::optional<int> height = std::nullopt) const;
    // The frames (title bar and borders included) of a process's managed windows as the window
    // manager placed them, and the screen's size.
    QList<QRect> windowFrames(qint64 pid) const;
    QSize screenSize() const;
    // Asks the window manager to bring the window in front; true once it is.
    bool activate(unsigned long window);
    // Presses or releases the key of a key symbol, as a keyboard would.
    void key(unsigned long keySym, bool down);
    // Modifiers held, the key tapped, the modifiers let go.
    void chord(const QList<unsigned long>& modifiers, unsigned long keySym);

private:
    Display* m_dpy = nullptr;
};

// The user's clipboard (or primary selection) as another program holds it: an X connection
// and a thread of its own, so it answers a read at once whatever the test's main thread is
// doing. The test's own event loop would not: walking an accessibility tree, the test waits
// on the application it walks, and Tovik, reading the clipboard to keep it, waits on the test.
// It serves until another program takes the selection, or it is gone.
class UserClipboard {
public:
    // MIME types and their bytes; "text/plain" is offered as UTF8_STRING too.
    using Content = QList<std::pair<QString, QByteArray>>;
    enum class Selection { clipboard, primary };
    explicit UserClipboard(Content content, Selection selection = Selection::clipboard);
    ~UserClipboard();
    UserClipboard(const UserClipboard&) = delete;
    UserClipboard& operator=(const UserClipboard&) = delete;
    // It still holds the selection: no other program took it.
    bool isHeld() const;
    // Runs `hook` on the clipboard's thread when a program next asks for the content, before
    // the answer goes out.
    void onNextRead(std::function<void()> hook);

private:
    struct Server;
    std::unique_ptr<Server> m_server;
};

// An editor's text, saved to its file (Control-S in its window) until `expected` holds it.
QString savedText(X11& x, unsigned long window, const QString& file, const std::function<bool(const QString&)>& expected);


} // namespace tovik::desktop
