#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tovik::platform {

// The pointer over a panel surface, in the surface's points.
struct PanelPointerEvent {
    enum class Kind { enter, motion, press, release, leave };
    Kind kind = Kind::motion;
    QPointF at;
    bool operator==(const PanelPointerEvent&) const = default;
};

// A surface of the desktop's own for a floating panel, in place of a window: it stands above
// the windows at the place it is given, never takes the keyboard, shows the images the panel
// paints and reports the pointer over it.
class PanelSurface {
public:
    virtual ~PanelSurface() = default;
    // Shows the surface at `frame` (desktop points) with `image`, painted at its device pixel
    // ratio; moves it when the frame changed. Images that come faster than the desktop shows
    // them give way to the newest.
    virtual void present(const QRect& frame, const QImage& image) = 0;
    virtual void hide() = 0;
    virtual bool isShown() const = 0;
    // Where the surface takes the pointer, in its points: none for everywhere, an empty
    // region for nowhere (clicks reach the windows beneath).
    virtual void setInputRegion(const std::optional<QRegion>& region) = 0;

    std::function<void(const PanelPointerEvent&)> onPointer;
};

class PanelSurfaces {
public:
    virtual ~PanelSurfaces() = default;
    // `name` tells the desktop what the surface is (its namespace).
    virtual std::unique_ptr<PanelSurface> create(const QString& name) = 0;
};

} // namespace tovik::platform
