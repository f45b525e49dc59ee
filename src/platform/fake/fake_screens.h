#pragma once

#include "platform/screens/screens.h"

#include <vector>

namespace tovik::platform {

// Screens set by the test: one 1920 x 1080 screen with a 40-pt panel at the bottom by default.
class FakeScreens final : public Screens {
public:
    QPoint pointer() const override { return pointerAt; }
    QList<ScreenInfo> screens() const override { return list; }
    bool reduceMotion() const override { return reduced; }
    // Tests of a desktop without a compositor set the view kit's answer, which the panels ask.
    bool compositing() const override { return true; }
    void pinFloating(QWidget*) override { ++pinned; }
    void limitInput(QWidget*, const QRegion& region) override
    {
        input = region;
        inputs.push_back(region);
    }

    QPoint pointerAt{960, 540};
    QList<ScreenInfo> list{{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), QStringLiteral("screen-0")}};
    bool reduced = false;
    int pinned = 0;
    std::optional<QRegion> input; // the last input region set
    std::vector<QRegion> inputs;  // every one, in order
};

} // namespace tovik::platform
