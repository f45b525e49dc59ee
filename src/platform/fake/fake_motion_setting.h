#pragma once

#include "platform/motion/motion_setting.h"

namespace tovik::platform {

// The reduce-motion wish as the test sets it; counts the reads.
class FakeMotionSetting final : public MotionSetting {
public:
    bool reduceMotion() const override
    {
        ++reads;
        return reduced;
    }

    bool reduced = false;
    mutable int reads = 0;
};

} // namespace tovik::platform
