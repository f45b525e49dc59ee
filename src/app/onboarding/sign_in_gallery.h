#pragma once

#include "ui/view/view.h"

#include <QSizeF>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tovik::onboarding {

// The film's six scenes: 5, 5, 5, 5, 5 and 7.5 seconds, 32.5 in all.
inline constexpr double filmLength = 32.5;
// The least room the film's scenes are shown whole in, centred: a demo window with its
// shadow across, the headline down to the dock below the pill.
inline const QSizeF filmRoom{640, 740};
// The scale the film is drawn at in a gallery of this size: 1, or less where the gallery is
// smaller than filmRoom.
double filmScale(QSizeF gallery);
// The scene and the time inside it of a film time; (0, 0) for a time that is not finite.
std::pair<int, double> locateScene(double filmTime);
// The film time of a scene's time t: the inverse of locateScene over one loop.
double filmTimeOf(int scene, double t);
// The film times whose frames, drawn, keep every picture the film shows: `perSecond` over
// the loop, and each frame of a part kept frame by frame (the chat's fade). Sorted.
std::vector<double> filmSampleTimes(int perSecond);
// The scene index of the latest frame drawn (the self-test reads it).
int& qaScene();
class FilmAhead;
// One whole frame of the film; with `ahead`, the frames after it are drawn ahead of need.
ui::View galleryPanel(int scene, double t, FilmAhead* ahead = nullptr);

} // namespace tovik::onboarding

namespace tovik {

// The silent demo film beside the sign-in form, looping; `fixedTime` freezes it. `start`
// (monotonic seconds) is when the film counts from: set on first show, moved by the page
// dots; `changed` announces a move. While it plays, `ahead` (if any) draws its coming frames.
ui::View SignInGallery(std::optional<double> fixedTime, std::optional<double>* start, std::function<void()> changed,
                       onboarding::FilmAhead* ahead = nullptr);

} // namespace tovik
