#include "app/render/reveal_renders.h"

#include "app/main_window/main_model.h"
#include "app/render/render_frame.h"
#include "app/reveal/fold_content.h"
#include "app/reveal/fold_timeline.h"
#include "app/reveal/profile_reveal_card.h"
#include "app/share/poster_file.h"
#include "app/share/share_poster.h"
#include "app/share/share_sheet.h"
#include "core/insights/home_facts.h"
#include "core/insights/snapshot_computation.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"
#include "ui/render/offscreen.h"

namespace tovik::render {

using namespace Qt::StringLiterals;

void renderRevealFiles(const MainModel& model, const QDir& folder)
{
    const std::optional<QString> revealed = TovikSettings::defaults().string(SettingKeys::revealedProfile);
    if (revealed && ProfileKinds::fromRawValue(*revealed) && model.snapshot().profile) {
        // A fresh reading of the newest 50,000 dictations with the profile unlocked at 300 words.
        try {
            const QList<DictationRecord> records = model.store().recent(50000);
            const Calendar calendar;
            const QDateTime now = QDateTime::currentDateTime();
            const InsightsSnapshot fresh =
                InsightsEngine::compute(records, TovikSettings::dictionary(), now, calendar, 300);
            const HomeFacts home = InsightsEngine::homeFacts(records, fresh, 300, now, calendar);
            if (fresh.profile && home.profile) {
                RevealCardSpec spec;
                spec.fold = FoldContent::profile(*home.profile, home);
                spec.drawTime = FoldTimeline::finalTime;
                writePng(ProfileRevealCard(spec), u"reveal"_s, folder, {QSizeF(1200, 780), 1.5});
            }
        } catch (const std::exception&) {
            // An unreadable history leaves the reveal out; the run goes on.
        }
    }

    const InsightsSnapshot& snapshot = model.snapshot();
    if (!snapshot.ranges.contains(InsightsRange::week))
        return;
    SharePosterSpec poster;
    poster.period = snapshot.ranges.value(InsightsRange::week).period;
    poster.range = InsightsRange::week;
    poster.streak = snapshot.streak.current;
    poster.name = model.firstName();
    poster.now = QDateTime::currentDateTime();
    const QImage image = renderSharePoster(poster);
    if (image.isNull() || PosterFile::png(image).isEmpty())
        return;
    PosterFile::writePng(image, folder.filePath(u"share-poster.png"_s));
    writePng(ShareSheet({.image = image, .fileName = u"x.png"_s, .onClose = [] {}}), u"share-sheet"_s, folder,
             {std::nullopt, 1.5});
}

} // namespace tovik::render
