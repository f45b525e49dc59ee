#pragma once

// What the desktop tests read of a program as a screen reader does (its accessibility tree,
// through libatspi) and how they click what they find, as a hand moves the mouse.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

typedef struct _XDisplay Display;
typedef struct _AtspiAccessible AtspiAccessible;

namespace tovik::desktop {

// Walks the accessibility tree of a process's application, depth first, until `visit`
// says it is done. Read afresh each time: the program's views come and go.
void walkApplication(qint64 pid, const std::function<bool(AtspiAccessible*)>& visit);
QString nameOf(AtspiAccessible* node);
// Where a process's button of that name shows on the screen.
std::optional<QRect> buttonOnScreen(qint64 pid, const QString& name);
// Where the process's element of that name shows on the screen, whatever its role (on
// Wayland, where a client knows no screen: in its window).
std::optional<QRect> shownOnScreen(qint64 pid, const QString& name);
// Every button and named element of a process with where it shows, for failure messages.
std::string shownElements(qint64 pid);
// Whether a process shows an element of that name.
bool showsNamed(qint64 pid, const QString& name);
// The names of a process's elements that contain the text.
QStringList namesContaining(qint64 pid, const QString& text);
// The texts of a process's text areas.
QStringList textsOf(qint64 pid);
// The same for the paragraphs of a document (Writer).
QStringList paragraphTextsOf(qint64 pid);

// The mouse, as a hand moves it.
class Pointer {
public:
    Pointer();
    ~Pointer();
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    void moveTo(QPoint at);
    // The last few pixels in small steps, as a hand brings the pointer to rest: a window
    // learns where the pointer is inside it from its moves, not from its arrival.
    void glideTo(QPoint at);
    void click();
    // One notch of the wheel, under wherever the pointer is.
    void scrollDown();

private:
    Display* m_dpy;
};

} // namespace tovik::desktop
