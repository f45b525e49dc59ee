#include "app/render/poster_renders.h"

#include "app/design/calm.h"
#include "app/design/theme.h"
#include "app/gallery/gallery_viewer.h"
#include "app/insights_page/profile_map.h"
#include "app/main_window/main_model.h"
#include "app/recap/wrapped_card.h"
#include "app/recap/wrapped_viewer.h"
#include "app/render/render_frame.h"
#include "app/render/render_load.h"
#include "app/render/render_switches.h"
#include "app/render/reveal_renders.h"
#include "app/reveal/fingerprint.h"
#include "core/account/account.h"
#include "core/insights/calendar.h"
#include "core/insights/profile_schedule.h"
#include "core/settings/setting_keys.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"

#include <cstdio>

namespace tovik::render {

using namespace tovik::ui;

namespace {

constexpr int kHistoryCap = 50000;

QList<DictationRecord> history(DictationStore& store, bool* failed = nullptr)
{
    try {
        return store.recent(kHistoryCap);
    } catch (...) {
        if (failed)
            *failed = true;
        return {};
    }
}

struct Walk {
    QString name;
    int index;
    double since;
};

// A generated history of its own: six weeks of a working rhythm in five apps, enough
// words to open the second profile edition.
std::shared_ptr<DictationStore> posterStore(const QDateTime& now)
{
    std::shared_ptr<DictationStore> store;
    try {
        store = std::make_shared<DictationStore>();
    } catch (...) {
        return nullptr;
    }
    static const QStringList lines{
        QStringLiteral("Can you send me the latest numbers before the board call on Thursday?"),
        QStringLiteral("Let's push the launch review to Friday afternoon, the deck still needs a pass."),
        QStringLiteral("Thanks so much, that works for me. I'll bring the printed copies."),
        QStringLiteral("Quick note for later: call the landlord about the radiator and the spare keys."),
        QStringLiteral("Write a function that parses the config file and returns the defaults when a key is missing."),
        QStringLiteral("I think we should keep the first version small and ship it to ten people first."),
        QStringLiteral("Running about ten minutes late, order for me please, the mushroom risotto."),
    };
    static const QList<std::pair<QString, QString>> apps{
        {QStringLiteral("Slack"), QStringLiteral("com.tinyspeck.slackmacgap")},
        {QStringLiteral("Mail"), QStringLiteral("com.apple.mail")},
        {QStringLiteral("Notes"), QStringLiteral("com.apple.Notes")},
        {QStringLiteral("Cursor"), QStringLiteral("com.todesktop.230313mzl4w4u92")},
        {QStringLiteral("WhatsApp"), QStringLiteral("net.whatsapp.WhatsApp")},
    };
    std::uint32_t seed = 24301;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    for (int day = 42; day >= 0; --day) {
        if (day % 9 == 4)
            continue; // a day off now and then breaks a run
        const int count = 3 + int(next() * 6);
        for (int i = 0; i < count; ++i) {
            const QString& text = lines[qsizetype(next() * double(lines.size())) % lines.size()];
            const auto& [app, bundle] = apps[qsizetype(next() * next() * double(apps.size())) % apps.size()];
            const QDateTime at = now.addDays(-day).addSecs(-3600 * (9 - i) - qint64(next() * 1800));
            if (at > now)
                continue;
            DictationRecord r(at, 4.0 + next() * 9.0, true);
            r.appName = app;
            r.appBundleID = bundle;
            r.rawText = r.cleanedText = r.insertedText = text;
            try {
                store->insert(r);
            } catch (...) {
            }
        }
    }
    return store;
}

// A home card as the collection renders frame it: on paper, with room around it.
View onPaper(View view, double width)
{
    return view.frame(width, std::nullopt).padding(30).background(ColorView(design::Theme::paper()));
}

View onWindow(View view)
{
    return ZStack({ColorView(design::Calm::dim()), std::move(view)}).frame(1440, 900).background(ColorView(design::Calm::window()));
}

} // namespace

void renderExhibition(MainModel& model, DictationStore& store, const QDir& folder)
{
    const qint64 words = model.home().allTimeWords;
    const qint64 edition = ProfileSchedule::edition(words);
    if (edition < 1)
        return;
    const qint64 threshold = ProfileSchedule::threshold(edition);
    const std::optional<MonthRecap> recap =
        InsightsEngine::recap(threshold, history(store), std::nullopt, QDateTime::currentDateTime(), Calendar());
    if (!recap)
        return;
    GalleryContext context = model.galleryContext(threshold);
    context.talker = model.home().profile ? std::optional(model.home().profile->profile.kind) : std::nullopt;
    context.strokes = context.strokes.mid(0, recap->dictationsSoFar);
    const GalleryShow show{*recap, context};
    GalleryModel gallery;
    gallery.open(show);
    const QList<WrappedRoom> rooms = gallery.rooms();
    for (int i = 0; i < rooms.size(); ++i)
        writePng(gallery.poster(i, 10.0).body(), QStringLiteral("gallery-room-%1-%2").arg(i).arg(WrappedRooms::rawValue(rooms[i])),
                 folder, {.scale = 1.5});
    const QList<Walk> walks{
        {QStringLiteral("walk-cover"), 0, 10.0},
        {QStringLiteral("walk-words-entering"), 1, 0.5},
        {QStringLiteral("walk-talker"), int(rooms.size()) - 2, 10.0},
    };
    for (const Walk& walk : walks) {
        gallery.setStill(GalleryWalk::Still{std::max(walk.index, 0), walk.since});
        writePng(onWindow(GalleryViewer(gallery, [] {})), QStringLiteral("gallery-") + walk.name, folder, {.scale = 1.5});
    }
    gallery.setStill(std::nullopt);
}

void renderProfileFiles(const MainModel& model, const QDir& folder)
{
    const std::optional<ProfileFacts>& profile = model.home().profile;
    if (!profile)
        return;
    struct Framing {
        QString name;
        bool dark;
        QSizeF size;
        double padding;
    };
    const QList<Framing> maps{
        {QStringLiteral("map-teal"), true, QSizeF(400, 260), 32},
        {QStringLiteral("map-page"), false, QSizeF(400, 260), 32},
        {QStringLiteral("map-teal-small"), true, QSizeF(270, 240), 20},
    };
    for (const Framing& map : maps)
        writePng(ProfileMap(profile->profile, true, map.dark)
                     .frame(map.size.width(), map.size.height())
                     .padding(map.padding)
                     .background(ColorView(map.dark ? design::Calm::teal() : design::Calm::raised())),
                 map.name, folder, {.scale = 1.5});
    writePng(Fingerprint(profile->strokes, FingerprintDrawing::Palette::night, 1.0)
                 .frame(240, 240)
                 .padding(20)
                 .background(ColorView(design::Calm::window())),
             QStringLiteral("print-night"), folder, {.scale = 1.5});
}

void renderRecaps(MainModel& model, DictationStore& store, const QDir& folder)
{
    bool failed = false;
    const QList<DictationRecord> records = history(store, &failed);
    if (failed)
        return;
    const QList<BadgeState> badges = model.badges();
    const std::optional<QString> revealed = TovikSettings::defaults().string(SettingKeys::revealedProfile);
    const std::optional<InsightsProfile::Kind> talker =
        revealed && ProfileKinds::fromRawValue(*revealed) && model.snapshot().profile ? std::optional(model.snapshot().profile->kind)
                                                                                      : std::nullopt;
    const QDateTime now = QDateTime::currentDateTime();
    const Calendar calendar;
    const auto poster = [&](const MonthRecap& recap, WrappedRoom room, int index, int count, const QDateTime& at) {
        WrappedPoster p;
        p.recap = recap;
        p.room = room;
        p.index = index;
        p.count = count;
        p.name = model.firstName();
        p.talker = talker;
        p.now = at;
        return p.body();
    };
    const QList<std::pair<QString, QDateTime>> months{
        {QStringLiteral("this-month"), now}, {QStringLiteral("last-month"), now.addMonths(-1)}, {QStringLiteral("older-month"), now.addMonths(-2)}};
    for (const auto& [label, date] : months) {
        const MonthRecap recap = InsightsEngine::recap(date, records, badges, now, calendar);
        if (recap.period.words < 1 && label != QStringLiteral("this-month"))
            continue;
        const QList<WrappedRoom> rooms = WrappedRooms::rooms(recap, talker);
        for (int i = 0; i < rooms.size(); ++i) {
            if (label == QStringLiteral("older-month") && rooms[i] != WrappedRoom::close)
                continue;
            writePng(poster(recap, rooms[i], i, int(rooms.size()), now),
                     QStringLiteral("wrapped-%1-%2-%3").arg(label).arg(i + 1).arg(WrappedRooms::rawValue(rooms[i])), folder, {.scale = 1});
        }
        if (label == QStringLiteral("this-month")) {
            WrappedModel viewer;
            viewer.open(recap, model.firstName(), talker);
            writePng(WrappedViewer(viewer, [] {}), QStringLiteral("wrapped-viewer"), folder, {.scale = 1.5});
            const WrappedCard card{recap, InsightsEngine::months(records, calendar).mid(0, 3), talker, [](const QDateTime&) {}};
            writePng(onPaper(card.body(), 960), QStringLiteral("collection-wrapped-card"), folder, {.scale = 1.5});
        } else if (label == QStringLiteral("last-month")) {
            const WrappedNudge nudge{recap, talker, [] {}, [] {}};
            writePng(onPaper(nudge.body(), 900), QStringLiteral("home-month-nudge"), folder, {.scale = 1.5});
        }
    }
    // A month seen from outside it: the month after, and some months later.
    const QDate today = now.date();
    const QDateTime monthStart(QDate(today.year(), today.month(), 1), QTime(0, 0));
    QList<DictationRecord> earlier;
    for (const DictationRecord& r : records)
        if (r.createdAt < monthStart)
            earlier.append(r);
    const QList<DictationRecord>& past = earlier.isEmpty() ? records : earlier;
    const QDateTime reference = earlier.isEmpty() ? monthStart.addMonths(1) : now;
    const QList<QDateTime> pastMonths = InsightsEngine::months(past, calendar);
    if (pastMonths.isEmpty())
        return;
    MonthRecap seen = InsightsEngine::recap(pastMonths.first(), past, badges, reference, calendar);
    const WrappedCard card{seen, pastMonths.mid(0, 3), talker, [](const QDateTime&) {}};
    writePng(onPaper(card.body(), 960), QStringLiteral("collection-wrapped-card-empty-month"), folder, {.scale = 1.5});
    const QList<WrappedRoom> rooms = WrappedRooms::rooms(seen, talker);
    const int count = int(rooms.size());
    const QList<std::pair<QString, QDateTime>> closes{{QStringLiteral("next-month"), reference},
                                                      {QStringLiteral("months-later"), reference.addMonths(2)}};
    for (const auto& [label, at] : closes)
        writePng(poster(seen, WrappedRoom::close, count - 1, count, at), QStringLiteral("wrapped-close-seen-") + label, folder, {.scale = 1});
    QList<Badge> seals;
    for (const Badge& badge : Badges::all())
        if (badge.kind != Badge::Kind::secret)
            seals.append(badge);
    seen.badges = seals;
    writePng(poster(seen, WrappedRoom::shelf, std::max<int>(0, int(rooms.indexOf(WrappedRoom::shelf))), count, reference),
             QStringLiteral("wrapped-sample-shelf-many-seals"), folder, {.scale = 1});
}

void renderPosters(const QDir& folder)
{
    const QDateTime now = QDateTime::currentDateTime();
    const std::shared_ptr<DictationStore> store = posterStore(now);
    if (!store) {
        std::fprintf(stderr, "tovik: the sample history cannot be made\n");
        renderExitStatus() = 1;
        return;
    }
    Account account;
    account.setPreviewing(true);
    MainModel::Services services;
    services.scenario = std::make_shared<const RenderScenario>(RenderScenario{.dryRun = true});
    services.fullName = [] { return QStringLiteral("Sam Rivera"); };
    MainModel model(store, account, std::move(services));
    waitForLoad(model);
    // A throw-away settings store: the user's own settings are neither read nor changed.
    TovikSettings::withDefaults([&] {
        if (model.snapshot().profile)
            TovikSettings::defaults().setString(SettingKeys::revealedProfile, ProfileKinds::rawValue(model.snapshot().profile->kind));
        renderExhibition(model, *store, folder);
        renderProfileFiles(model, folder);
        renderRecaps(model, *store, folder);
        renderRevealFiles(model, folder);
    });
    wroteTo(QStringLiteral("exhibition, recap, profile and reveal renders"), folder,
            QStringLiteral("a generated history, a scratch settings store"));
}

} // namespace tovik::render
