#pragma once

namespace tovik::platform {

// The desktop's accessibility wish for less motion on screen.
class MotionSetting {
public:
    virtual ~MotionSetting() = default;

    // A change made on the desktop shows at the next call after the desktop has told of it.
    virtual bool reduceMotion() const = 0;

    // The desktop's own setting (XSETTINGS, else GNOME's settings store).
    static MotionSetting& system();
};

} // namespace tovik::platform
