#include "platform/linux/idle_source_choice.h"

namespace tovik::platform {

namespace {

struct Row {
    const QString& name;
    bool IdleFacts::*offered;
    bool outsideWayland; // XWayland sees only its X clients' input, never the native ones'
};

} // namespace

QString chooseIdleSource(const IdleFacts& facts)
{
    // In order of preference: the standard protocol, KDE's older one, the X extension, and
    // GNOME's monitor, which costs a bus call per question.
    static const Row rows[] = {
        {IdleSourceNames::extIdleNotify, &IdleFacts::extIdleNotify, false},
        {IdleSourceNames::kdeIdle, &IdleFacts::kdeIdle, false},
        {IdleSourceNames::xScreenSaver, &IdleFacts::xScreenSaver, true},
        {IdleSourceNames::mutterIdleMonitor, &IdleFacts::mutterIdleMonitor, false},
    };
    for (const Row& row : rows)
        if (facts.*row.offered && !(row.outsideWayland && facts.waylandSession))
            return row.name;
    return IdleSourceNames::none;
}

} // namespace tovik::platform
