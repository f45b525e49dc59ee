#pragma once

// What an onboarding step screen's source is written with: the screens' kit, their two
// layouts and their model, the view kit's shapes, text and buttons, and the short names
// the screens use for them. Included by the screens' sources, never by a header.

#include "app/onboarding/onboarding_kit.h"
#include "app/onboarding/onboarding_layouts.h"
#include "app/onboarding/onboarding_model.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/time/animation.h"

namespace tovik::step_screen {

using namespace tovik::ui;
using namespace tovik::onboarding;
using design::CalmIcon;
using design::SVGIcon;

} // namespace tovik::step_screen
