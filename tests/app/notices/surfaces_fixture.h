#pragma once

#include "core/concurrency/virtual_clock.h"
#include "platform/fake/fake_screens.h"

#include <QCoreApplication>

namespace tovik::test {

// A virtual clock moved in small steps with the main thread's work run in between, over
// one fake 1920 x 1080 screen with a 40-pt panel at its bottom.
struct SurfacesFixture {
    VirtualClock clock;
    ScopedClock scoped{clock};
    platform::FakeScreens screens;

    void advance(double seconds)
    {
        for (double t = 0; t < seconds - 1e-9; t += 0.005) {
            clock.advance(std::min(0.005, seconds - t));
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
    }
};

} // namespace tovik::test
