#include "platform/linux/idle_source_choice.h"

#include <gtest/gtest.h>

namespace tovik::platform {
namespace {

TEST(IdleSourceChoice, TheSessionsOfferPickTheSource)
{
    const auto facts = [](bool wayland, bool ext, bool kde, bool x, bool mutter) {
        IdleFacts f;
        f.waylandSession = wayland;
        f.extIdleNotify = ext;
        f.kdeIdle = kde;
        f.xScreenSaver = x;
        f.mutterIdleMonitor = mutter;
        return f;
    };
    const struct {
        const char* name;
        IdleFacts facts;
        QString source;
    } cases[] = {
        {"X11", facts(false, false, false, true, false), IdleSourceNames::xScreenSaver},
        {"X11 under GNOME keeps the extension", facts(false, false, false, true, true), IdleSourceNames::xScreenSaver},
        {"an X server without the extension", facts(false, false, false, false, false), IdleSourceNames::none},
        {"a newer wlroots or KWin", facts(true, true, true, false, false), IdleSourceNames::extIdleNotify},
        {"sway 1.7", facts(true, false, true, false, false), IdleSourceNames::kdeIdle},
        {"GNOME on Wayland", facts(true, false, false, false, true), IdleSourceNames::mutterIdleMonitor},
        {"XWayland's extension sees only X clients", facts(true, false, false, true, false), IdleSourceNames::none},
        {"a Wayland session with nothing", facts(true, false, false, false, false), IdleSourceNames::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseIdleSource(c.facts), c.source) << c.name;
}

} // namespace
} // namespace tovik::platform
