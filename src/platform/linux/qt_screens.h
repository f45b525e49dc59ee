#pragma once

#include "platform/screens/screens.h"

namespace tovik::platform {

// Screens as Qt sees them; on X11 the panels are pinned to every desktop through the
// window manager's hints, and the compositor is found by its selection.
class QtScreens final : public Screens {
public:
    QPoint pointer() const override;
    QList<ScreenInfo> screens() const override;
    bool reduceMotion() const override;
    bool compositing() const override;
    void pinFloating(QWidget* panel) override;
    void limitInput(QWidget* panel, const QRegion& region) override;
};

} // namespace tovik::platform
