#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <optional>

class QWidget;

namespace tovik::platform {

// One screen: its whole area and the part not covered by panels and docks, in the
// desktop's coordinates (y down), with a key that names it across runs.
struct ScreenInfo {
    QRect frame;
    QRect visibleFrame;
    QString key;
    bool operator==(const ScreenInfo&) const = default;
};

// The screens, the pointer and what the floating panels need from the window system.
class Screens {
public:
    virtual ~Screens() = default;

    virtual QPoint pointer() const = 0;
    // In the system's order; the first is the main screen.
    virtual QList<ScreenInfo> screens() const = 0;
    // The desktop's reduce-motion setting.
    virtual bool reduceMotion() const = 0;
    // Whether a compositor draws translucent windows.
    virtual bool compositing() const = 0;
    // Makes a floating panel show on every desktop, above others, outside the task bar.
    virtual void pinFloating(QWidget* panel) = 0;
    // Lets a shown panel take the pointer only inside the region (panel coordinates):
    // everywhere else clicks and hovering reach the window beneath. An empty region takes
    // nothing. Needs a native window; where the desktop has no input shapes, nothing.
    virtual void limitInput(QWidget* panel, const QRegion& region) = 0;

    // The visible frame of the screen under the pointer, else of the main screen.
    std::optional<QRect> workingArea() const;
    std::optional<ScreenInfo> screenUnderPointer() const;

    // The desktop's own screens (Qt's, with X11 for what Qt does not say).
    static Screens& system();
};

} // namespace tovik::platform
