#pragma once

#include "ui/host/window_shape.h"

#include <functional>
#include <utility>

namespace tovik::test {

// The view kit's answer to "does the desktop composite?" for one test, unset again after it
// (however the test ends), so the next test meets the default.
class ScopedDesktopComposites {
public:
    explicit ScopedDesktopComposites(std::function<bool()> composites) { ui::setDesktopComposites(std::move(composites)); }
    ~ScopedDesktopComposites() { ui::setDesktopComposites({}); }
    ScopedDesktopComposites(const ScopedDesktopComposites&) = delete;
    ScopedDesktopComposites& operator=(const ScopedDesktopComposites&) = delete;
};

} // namespace tovik::test
