#include "app/render/insights_moments.h"

#include "app/insights_page/profile_ready_title.h"
#include "app/insights_page/reveal_view.h"
#include "app/render/render_frame.h"
#include "ui/time/transition.h"

#include <algorithm>

namespace tovik::render {

using namespace tovik::ui;

namespace {

const QSizeF kSize(1200, 780);

// The snapshot just as the profile became ready: a diplomat at 2,140 words.
InsightsSnapshot loopSnapshot()
{
    InsightsSnapshot s;
    s.unlockProgress = {2140, 3};
    s.allTime.words = 2140;
    InsightsProfile p;
    p.kind = InsightsProfile::Kind::diplomat;
    p.x = 0.3;
    p.y = 0.7;
    p.typicalSeconds = 9.0;
    p.softenersPer100 = 3.1;
    p.topSofteners = {{QStringLiteral("just"), 12}};
    s.profile = p;
    return s;
}

View loopFrame(const InsightsSnapshot& s, double t)
{
    const double p = std::clamp((t - 3.6) / 0.7, 0.0, 1.0);
    const double e = p * p * (3 - 2 * p);
    std::vector<View> layers;
    if (e > 0)
        layers.push_back(RevealView(s, *s.profile, [] {}, [] {}, false));
    layers.push_back(ProfileReadyTitle(t).opacity(1 - e));
    return ZStack(Alignment::center(), std::move(layers))
        .frame(kSize.width(), kSize.height())
        .transformEnvironment([t](Environment& env) { env.motionTime = t; });
}

} // namespace

void renderProfileLoop(const QDir& folder, bool stillsOnly)
{
    const QString frames = QStringLiteral("frames/loops-title");
    folder.mkpath(frames);
    folder.mkpath(QStringLiteral("stills"));
    const InsightsSnapshot s = loopSnapshot();
    if (!stillsOnly) {
        const QDir frameFolder(folder.filePath(frames));
        for (int k = 0; k < 306; ++k)
            writePng(loopFrame(s, k / 60.0), QStringLiteral("f%1").arg(k, 4, 10, QLatin1Char('0')), frameFolder, {kSize, 1.5});
    }
    const QDir stills(folder.filePath(QStringLiteral("stills")));
    writePng(ProfileReadyTitle(3.6).frame(kSize.width(), kSize.height()).transformEnvironment([](Environment& env) {
                 env.motionTime = 4.0;
             }),
             QStringLiteral("loops-title"), stills, {kSize, 1.5});
}

} // namespace tovik::render
