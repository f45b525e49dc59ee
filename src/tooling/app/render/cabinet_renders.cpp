#include "app/render/cabinet_renders.h"

#include "app/cabinet/badge_banner.h"
#include "app/cabinet/cabinet_model.h"
#include "app/cabinet/seal_cabinet.h"
#include "app/celebrations/moment_note.h"
#include "app/design/calm.h"
#include "app/scenario/render_scenario.h"
#include "app/design/theme.h"
#include "app/design/typography.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_view.h"
#include "app/render/render_frame.h"
#include "app/render/render_window.h"
#include "app/render/sample_identity.h"
#include "app/render/render_load.h"
#include "app/render/render_switches.h"
#include "app/seal_art/seal_view.h"
#include "core/account/account.h"
#include "core/insights/calendar.h"
#include "core/seals/badges.h"
#include "core/store/dictation_store.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"

#include <algorithm>
#include <cstdio>

namespace tovik::render {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

const QStringList& craftIds()
{
    static const QStringList ids{QStringLiteral("monologue"), QStringLiteral("hundredth"), QStringLiteral("everywhere"),
                                 QStringLiteral("clean-take")};
    return ids;
}

QString label(const QString& id)
{
    const std::optional<Badge> badge = Badges::badge(id);
    return badge ? badge->title : QString();
}

View seal(const QString& id, bool earned, double size)
{
    return seal_art::SealView{id, earned, size, label(id)}.body();
}

const Color& stage()
{
    static const Color c = Color::rgb(43, 47, 50);
    return c;
}

QList<Badge> members(const SealCabinet::Family& family)
{
    QList<Badge> list;
    for (const Badge& badge : Badges::all())
        if (family.kinds.contains(badge.kind))
            list.append(badge);
    return list;
}

View sheet(bool earned)
{
    std::vector<View> rows;
    for (const SealCabinet::Family& family : SealCabinet::families()) {
        std::vector<View> row{Text(family.name)
                                  .font(Fonts::ui(12, FontWeight::Bold))
                                  .foregroundStyle(Calm::text1())
                                  .frame(120, std::nullopt, Alignment::leading())};
        for (const Badge& badge : members(family))
            row.push_back(VStack(HAlign::Center, 8,
                                 {seal(badge.id, earned, 64),
                                  Text(badge.title)
                                      .font(Fonts::calmCaption())
                                      .foregroundStyle(Calm::text2())
                                      .multilineTextAlignment(HAlign::Center)
                                      .frame(92, std::nullopt)}));
        rows.push_back(HStack(VAlign::Center, 20, std::move(row)));
    }
    return VStack(HAlign::Leading, 16, std::move(rows)).padding(32).background(ColorView(Calm::raised()));
}

View familySheet(const SealCabinet::Family& family)
{
    std::vector<View> rows;
    for (const bool earned : {true, false}) {
        std::vector<View> cells;
        for (const Badge& badge : members(family))
            cells.push_back(VStack(HAlign::Center, 10,
                                   {seal(badge.id, earned, 136),
                                    HStack(VAlign::Center, 8, {seal(badge.id, earned, 40), seal(badge.id, earned, 52),
                                                               seal(badge.id, earned, 64)})}));
        rows.push_back(HStack(VAlign::Bottom, 24, std::move(cells)));
    }
    return VStack(HAlign::Leading, 24, std::move(rows)).padding(32).background(ColorView(Calm::window()));
}

const QStringList& samplePool()
{
    static const QStringList pool{
        QStringLiteral("Can we push the review to Thursday afternoon?"),
        QStringLiteral("Tuesday is packed on my side."),
        QStringLiteral("Thanks for sending the deck."),
        QStringLiteral("I'll go through it tonight and send notes before lunch."),
        QStringLiteral("Quick update: the new build is ready."),
        QStringLiteral("The sign-in flow feels much faster now."),
        QStringLiteral("Let's keep the first version simple and ship it."),
        QStringLiteral("Then we listen to what people actually use."),
        QStringLiteral("I think the second option reads better."),
        QStringLiteral("It's shorter and says the same thing."),
        QStringLiteral("Could you resend the link from this morning?"),
        QStringLiteral("Running ten minutes late, the parking here is a nightmare."),
        QStringLiteral("Mañana te mando el resumen con los números."),
        QStringLiteral("¿Puedes revisar el documento antes del viernes?"),
        QStringLiteral("The budget looks right except for the travel line."),
        QStringLiteral("We agreed on forty-five days during the call."),
        QStringLiteral("Please send a clean copy and I'll sign it the same afternoon."),
        QStringLiteral("Happy birthday! Hope today is slow and sunny."),
        QStringLiteral("I'd like the whole team to see this before Tuesday."),
        QStringLiteral("Grocery list: coffee beans, oat milk, lemons."),
        QStringLiteral("Idea for the newsletter: one lesson per issue."),
    };
    return pool;
}

struct SampleApp {
    const char* name;
    const char* id;
};
constexpr SampleApp kApps[] = {{"Slack", "com.tinyspeck.slackmacgap"},
                               {"Mail", "com.apple.mail"},
                               {"WhatsApp", "net.whatsapp.WhatsApp"},
                               {"Notes", "com.apple.Notes"},
                               {"Visual Studio Code", "com.microsoft.VSCode"}};

struct Shot {
    QString name;
    double height;
    std::optional<QString> tab;
    std::optional<QString> seal;
    std::optional<QString> hover; // a tile lit, by its title
};

} // namespace

std::shared_ptr<DictationStore> sixWeeks()
{
    std::shared_ptr<DictationStore> store;
    try {
        store = std::make_shared<DictationStore>();
    } catch (...) {
        return nullptr;
    }
    const Calendar calendar;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime today = calendar.startOfDay(now);
    const QList<int> skipped{33, 26, 25, 13};
    int n = 0;
    for (int d = 41; d >= 0; --d) {
        if (skipped.contains(d))
            continue;
        const QDateTime day = calendar.addDays(today, -d);
        const int count = (41 - d) / 5 + 6;
        for (int i = 0; i < count; ++i) {
            ++n;
            const int m = d > 19 ? 8 : 12;
            const int k = (7 * n + d) % m + 4;
            QStringList sentences;
            for (int j = 0; j < k; ++j)
                sentences.append(samplePool().at((3 * n + 5 * j) % 21));
            QString text = sentences.join(QLatin1Char(' '));
            if (d == 11 && i == 4)
                text = QStringLiteral("Let's just ship it Friday. Carpe diem, right?");
            const int minutes = (8 + (12 * i) / count) * 60 + (17 * n) % 50;
            const QDateTime when = day.addSecs(qint64(minutes) * 60);
            if (when > now)
                continue;
            const qsizetype words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
            DictationRecord record(when, double(words) / 2.6, true);
            const SampleApp& app = kApps[(n + i) % 5];
            record.appName = QString::fromLatin1(app.name);
            record.appBundleID = QString::fromLatin1(app.id);
            record.rawText = QStringLiteral("um ") + text.toLower().remove(QLatin1Char('.'));
            record.cleanedText = text;
            record.insertedText = text;
            if (text.contains(QStringLiteral("Mañana")) || text.contains(QStringLiteral("¿")))
                record.languages = QStringLiteral("es,en");
            try {
                store->insert(record);
            } catch (...) {
            }
        }
    }
    return store;
}

void renderSealSheets(const QDir& folder)
{
    writePng(sheet(true), QStringLiteral("seals-sheet-earned"), folder, {std::nullopt, 2});
    writePng(sheet(false), QStringLiteral("seals-sheet-locked"), folder, {std::nullopt, 2});
    for (const SealCabinet::Family& family : SealCabinet::families())
        writePng(familySheet(family), QStringLiteral("seals-family-") + family.name.toLower().replace(QLatin1Char(' '), QLatin1Char('-')),
                 folder, {std::nullopt, 2});
}

void renderCollectionSeals(const MainModel& model, const QDir& folder)
{
    const QList<BadgeState>& badges = model.badges();
    for (const auto& [name, picked] : {std::pair{QStringLiteral("seal-cabinet"), std::optional<QString>()},
                                       std::pair{QStringLiteral("seal-cabinet-secret"), std::optional<QString>(QStringLiteral("houston"))}}) {
        const SealCabinet cabinet{badges, Binding<std::optional<QString>>::constant(picked), CabinetFacts{}};
        writePng(cabinet.body().frame(1096, std::nullopt).padding(30).background(ColorView(Calm::window())), name, folder,
                 {std::nullopt, 1.5});
    }
    QList<BadgeState> earned;
    for (const BadgeState& state : badges)
        if (state.earned())
            earned.append(state);
    std::stable_sort(earned.begin(), earned.end(), [](const BadgeState& a, const BadgeState& b) { return *a.earnedAt > *b.earnedAt; });
    if (earned.isEmpty())
        return;
    const BadgeBanner banner{earned.mid(0, 2), [](const QList<BadgeState>&) {}, [] {}, [] {}};
    writePng(banner.body().frame(900, std::nullopt).padding(30).background(ColorView(Theme::paper())),
             QStringLiteral("home-seal-banner"), folder, {std::nullopt, 1.5});
}

void renderCabinet(const QDir& folder)
{
    renderSealSheets(folder);
    const std::shared_ptr<DictationStore> store = sixWeeks();
    if (!store) {
        std::fprintf(stderr, "tovik: the sample history cannot be made\n");
        renderExitStatus() = 1;
        return;
    }
    Account account;
    previewAccount(account);
    MainModel model(store, account, renderWindowServices());
    waitForLoad(model);
    model.setSection(MainSection::cabinet);

    const std::vector<Shot> shots = {
        {QStringLiteral("cabinet-seals"), 900, QStringLiteral("Seals"), std::nullopt, std::nullopt},
        {QStringLiteral("cabinet-seals-hover"), 900, QStringLiteral("Seals"), QStringLiteral("carpe-diem"), QStringLiteral("Everywhere at Once")},
        {QStringLiteral("cabinet-seals-locked"), 900, QStringLiteral("Seals"), QStringLiteral("streak-30"), std::nullopt},
        {QStringLiteral("cabinet-seals-locked-none"), 900, QStringLiteral("Seals"), QStringLiteral("early-bird"), std::nullopt},
        {QStringLiteral("cabinet-seals-unsaid"), 900, QStringLiteral("Seals"), QStringLiteral("houston"), std::nullopt},
        {QStringLiteral("cabinet-shelf"), 900, QStringLiteral("Shelf"), std::nullopt, std::nullopt},
        {QStringLiteral("cabinet-timeline"), 900, QStringLiteral("Timeline"), std::nullopt, std::nullopt},
        {QStringLiteral("cabinet-timeline-tall"), 1900, QStringLiteral("Timeline"), std::nullopt, std::nullopt},
    };
    for (const Shot& shot : shots) {
        // A new page opens as the render asks: its tab and its picked seal.
        model.pages().cabinet.startPage(shot.tab, shot.seal);
        writeWindow(
            model, account, {},
            [&shot](RenderScenario& scenario) {
                scenario.cabinet = {.tab = shot.tab, .seal = shot.seal};
                if (shot.hover)
                    scenario.shown.hovered = {*shot.hover};
            },
            shot.name, folder, {QSizeF(1440, shot.height), 1.5});
    }
    wroteTo(QStringLiteral("cabinet renders"), folder, QStringLiteral("a sample history; no settings written"));
}

void renderSeals(const QDir& folder)
{
    const double sizes[] = {40, 46, 52, 54, 64, 118, 128, 136};
    for (const QString& id : craftIds()) {
        std::vector<View> rows;
        for (const bool earned : {true, false}) {
            std::vector<View> columns;
            for (const double size : sizes)
                columns.push_back(VStack(HAlign::Center, 8,
                                         {seal(id, earned, size),
                                          Text(QString::number(qint64(size)))
                                              .font(Fonts::ui(11, FontWeight::Regular))
                                              .foregroundStyle(Calm::text3())}));
            rows.push_back(HStack(VAlign::Bottom, 20, std::move(columns)));
        }
        writePng(VStack(HAlign::Leading, 24, std::move(rows)).padding(28).background(ColorView(stage())),
                 QStringLiteral("sizes-") + id, folder, {std::nullopt, 2});
    }
    const std::pair<const char*, QStringList> groups[] = {
        {"Firsts", {QStringLiteral("first-words"), QStringLiteral("thousand"), QStringLiteral("no-hands")}},
        {"Streaks", {QStringLiteral("streak-3"), QStringLiteral("streak-7"), QStringLiteral("streak-30")}},
        {"Craft", craftIds()},
        {"Languages and hours", {QStringLiteral("both-tongues"), QStringLiteral("night-owl"), QStringLiteral("early-bird")}},
    };
    std::vector<View> rows;
    for (const auto& [name, ids] : groups) {
        std::vector<View> row{Text(QString::fromLatin1(name))
                                  .font(Fonts::ui(12, FontWeight::Bold))
                                  .foregroundStyle(Calm::text1())
                                  .frame(120, std::nullopt, Alignment::leading())};
        for (const QString& id : ids)
            row.push_back(VStack(HAlign::Center, 8,
                                 {seal(id, true, 64), Text(label(id).isEmpty() ? id : label(id))
                                                          .font(Fonts::ui(12, FontWeight::Regular))
                                                          .foregroundStyle(Calm::text1())
                                                          .lineLimit(2)
                                                          .multilineTextAlignment(HAlign::Center)
                                                          .frame(96, std::nullopt)})
                              .padding(Edge::Vertical, 8));
        rows.push_back(HStack(VAlign::Center, 20, std::move(row))
                           .padding(EdgeInsets{12, 20, 12, 20})
                           .background(Shape::roundedRect(16).fill(stage())));
    }
    writePng(VStack(HAlign::Leading, 12, std::move(rows)).padding(24).background(ColorView(Calm::window())),
             QStringLiteral("cabinet-64"), folder, {std::nullopt, 2});
    std::vector<View> big, small;
    for (const QString& id : craftIds()) {
        big.push_back(seal(id, true, 136).frame(136, std::nullopt));
        small.push_back(seal(id, false, 64).frame(136, std::nullopt));
    }
    writePng(VStack(HAlign::Center, 24, {HStack(VAlign::Center, 32, std::move(big)), HStack(VAlign::Center, 32, std::move(small))})
                 .padding(32)
                 .background(ColorView(stage())),
             QStringLiteral("big-136"), folder, {std::nullopt, 2});
    for (const QString& id : craftIds())
        writePng(seal(id, true, 320).padding(16).background(ColorView(stage())), QStringLiteral("detail-") + id, folder,
                 {std::nullopt, 2});
    // The seal-earned card of each craft seal, at rest.
    for (const QString& id : craftIds()) {
        if (!Badges::badge(id))
            continue;
        const MomentNote note{MomentNoteContent::of(Moment::seals(QStringList{id}), std::nullopt, std::nullopt), 3.0,
                              std::nullopt, false, {}, {}};
        writePng(note.body().padding(48).padding(Edge::Bottom, 40).background(ColorView(Color::rgb(17, 22, 27))),
                 QStringLiteral("note-") + id, folder, {std::nullopt, 2});
    }
    wroteTo(QStringLiteral("the Rorivor seals"), folder);
}

} // namespace tovik::render
