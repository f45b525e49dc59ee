#pragma once

#include <QDir>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "core/seals/moment.h"

namespace tovik::render {

// The celebration cards drawn offscreen ("--render-moments <folder>"): the seal-earned
// card and each sample moment's pop-up card standing on a sample desktop, as frame
// sequences (frames/...) and stills (stills/...), then the profile-ready loop.
// TOVIK_RENDER_ONLY=stills leaves the frame folders empty; =seal draws only the seal
// moment. TOVIK_LIVE_SEAL=1 shows the real pop-up instead and prints where it stands.
void renderMoments(const QDir& folder);

namespace MomentSnapshots {

// The fact line a seal card shows under each seal in the renders: (strong, rest).
std::optional<std::pair<QString, QString>> sampleFact(const QString& id);
// The sample moments of the pop-up renders, with the names their files carry.
QList<std::pair<QString, Moment>> samples();

} // namespace MomentSnapshots

} // namespace tovik::render
