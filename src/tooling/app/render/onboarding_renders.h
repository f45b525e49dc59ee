#pragma once

#include <QDir>
#include <QStringList>

namespace tovik::render {

// The onboarding window's screens, one PNG each, 1440 x 900 points, over a throw-away
// settings store; the practice screens are drawn as onboarding hosts them today.
void renderOnboarding(const QDir& folder);
// The file names the run writes, in order.
const QStringList& onboardingRenderNames();

} // namespace tovik::render
