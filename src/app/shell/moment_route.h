#pragma once

#include "core/seals/moment.h"

namespace tovik {

class MainModel;

// Where an opened celebration moment leads inside the main window.
namespace MomentRoute {

// Goes there once the model's next load has published (never at once), so that the page
// shows the data the moment is about. An update moment leads nowhere here.
void afterLoad(MainModel& model, const Moment& moment);

} // namespace MomentRoute

} // namespace tovik
