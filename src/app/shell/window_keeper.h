#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace tovik {

// The ordinary windows of the application, at most one per key ("main", "onboarding",
// "eval"). A window counts as open from its show until it starts to close; its close
// handler then runs once. On Linux a window's taskbar entry comes and goes with the window,
// so there is no dock presence to keep in step. Main thread only; the keeper owns no window.
class WindowKeeper final : public QObject {
    Q_OBJECT
public:
    struct Look {
        QString title;
        bool resizable = true;
        std::optional<QSize> size;       // on first show, limited to the screen's free area
        std::optional<QSize> minimum;
        std::optional<QString> autosave; // the settings key that keeps its frame
        // A window opened at login shows behind what the user is typing in, not over it.
        bool takesFocus = true;
    };

    // Brings the window of `key` forward when it is open (nothing else about it changes);
    // otherwise takes `window`, gives it its look and frame, shows it and watches its close.
    // False when the key was already open (and `window` was not used).
    bool show(const QString& key, QWidget* window, const Look& look, std::function<void()> onClose = {});
    // Brings the window of `key` forward when it is open.
    void raise(const QString& key);
    // Closes the window of `key`; its close handling has run when this returns.
    void close(const QString& key);

    bool isOpen(const QString& key) const { return m_windows.contains(key); }
    bool isEmpty() const { return m_windows.isEmpty(); }
    QWidget* window(const QString& key) const { return m_windows.value(key); }

    // The first frame of a window of that size on a screen with that free area: the size
    // limited to nine tenths of the area in each dimension (never below `minimum` where that
    // fits), centred in it. A window as large as the screen would hide the application being
    // dictated into, and on a tiling desktop that floats it, cover every window.
    static QRect firstFrame(QSize size, const QRect& available, QSize minimum = {});
    // Where a shown window's inside goes once the window manager has put its frame (title bar,
    // borders) around it: the whole frame inside the free area, the inside shrunk by what
    // the frame takes, never below `minimum` where the area holds that; the same rectangle
    // when the frame fits already.
    static QRect fittedInside(const QRect& frame, const QRect& inside, const QRect& available, QSize minimum);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closed(const QString& key);
    // Pulls a shown window's frame into its screen's free area (fittedInside), down to its
    // look's minimum size.
    static void fitIntoScreen(QWidget* window, QSize minimum, bool resizable);
    static void bringForward(QWidget* window);
    // Gives the window its minimum within the room for its inside; a window of the view kit
    // keeps its view at `minimum` below that and scrolls it. Returns the window's minimum.
    static QSize keepMinimum(QWidget* window, QSize minimum, QSize room);

    QHash<QString, QPointer<QWidget>> m_windows;
    QHash<QString, std::function<void()>> m_closeHandlers;
    QHash<QString, QString> m_autosave;
};

} // namespace tovik
