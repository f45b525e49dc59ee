#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tovik::ui {

// Where a floating panel shows on a desktop that gives it a surface of its own in place of a
// window (the application supplies them): the panel's painted images go to it, placed at the
// panel's frame, and the pointer over it comes back to the panel's views.
class PanelPresenter {
public:
    enum class Pointer { enter, motion, press, release, leave };
    virtual ~PanelPresenter() = default;
    virtual void present(const QRect& frame, const QImage& image) = 0;
    virtual void hide() = 0;
    // None: the pointer everywhere; an empty region: nowhere.
    virtual void setInputRegion(const std::optional<QRegion>& region) = 0;

    // In the panel's points.
    std::function<void(Pointer, QPointF)> onPointer;
};

using PanelPresenters = std::function<std::unique_ptr<PanelPresenter>(const QString& name)>;

// Set once at start; floating panels shown after it go to the presenters it makes. Unset (or
// making none), they are windows.
void setPanelPresenters(PanelPresenters make);

} // namespace tovik::ui
