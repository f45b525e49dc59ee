#pragma once

#include "platform/motion/motion_setting.h"

#include <QByteArray>
#include <optional>

namespace tovik::platform {

// The desktop's reduce-motion wish, read as GTK applications read theirs: TOVIK_REDUCE_MOTION
// ("1" or "0") first, then the XSETTINGS manager's "Gtk/EnableAnimations" (GNOME, Xfce, MATE
// and xsettingsd publish it on X11), then GNOME's "enable-animations" in the settings store.
// Off when none of them says.
class DesktopMotionSetting final : public MotionSetting {
public:
    bool reduceMotion() const override;

    // The pieces, each none when it has no answer.
    static std::optional<bool> fromEnvironment();
    static std::optional<bool> fromXSettings();
    static std::optional<bool> fromSettingsStore();
};

} // namespace tovik::platform
