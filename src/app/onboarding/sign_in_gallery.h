#pragma once

#include "ui/view/view.h"

#include <functional>
#include <optional>
#include <utility>

namespace tovik::onboarding {

// The film's six scenes: 5, 5, 5, 5, 5 and 7.5 seconds, 32.5 in all.
inline constexpr double filmLength = 32.5;
// The scene and the time inside it of a film time; (0, 0) for a time that is not finite.
std::pair<int, double> locateScene(double filmTime);
// The scene index of the latest frame drawn (the self-test reads it).
int& qaScene();
// One whole frame of the film.
ui::View galleryPanel(int scene, double t);

} // namespace tovik::onboarding

namespace tovik {

// The silent demo film beside the sign-in form, looping; `fixedTime` freezes it. `start`
// (monotonic seconds) is when the film counts from: set on first show, moved by the page
// dots; `changed` announces a move.
ui::View SignInGallery(std::optional<double> fixedTime, std::optional<double>* start, std::function<void()> changed);

} // namespace tovik
