#include "app/cabinet/moments_view.h"
#include "app/cabinet/seal_cabinet.h"
#include "app/cabinet/seal_detail.h"
#include "app/cabinet/seal_tile.h"
#include "app/cabinet/shelf_view.h"
#include "app/seal_art/seal_art.h"
#include "app/seal_art/seal_view.h"
#include "core/insights/milestones.h"
#include "core/seals/badges.h"
#include "support/test_support.h"
#include "ui/host/view_host.h"
#include "ui/layout/custom_layout.h"
#include "ui/time/time_source.h"

#include <QLocale>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using namespace Qt::StringLiterals;

QDateTime at(int day, int month = 3, int year = 2026)
{
    return QDateTime(QDate(year, month, day), QTime(12, 0), QTimeZone::utc());
}

BadgeState state(const QString& id, std::optional<QDateTime> earnedAt = std::nullopt, std::optional<double> progress = std::nullopt)
{
    return BadgeState{*Badges::badge(id), earnedAt, progress,
                      progress ? std::optional<QString>(u"12 of 100"_s) : std::nullopt};
}

QList<BadgeState> catalogue()
{
    QList<BadgeState> states;
    for (const Badge& badge : Badges::all())
        states.append(BadgeState{badge, std::nullopt, std::nullopt, std::nullopt});
    return states;
}

TEST(SealLayouts, TileFlowLinesAndSealsLayoutWidths)
{
    const TileFlow flow(8);
    const std::vector<QSizeF> tiles(3, QSizeF(100, 120));
    EXPECT_EQ(flow.lines(315.5, tiles), (std::vector<std::vector<int>>{{0, 1, 2}}));
    EXPECT_EQ(flow.lines(315.4, tiles), (std::vector<std::vector<int>>{{0, 1}, {2}}));
    EXPECT_EQ(flow.lines(0, tiles), (std::vector<std::vector<int>>{{0}, {1}, {2}}));
    EXPECT_EQ(flow.lines(50, {QSizeF(300, 10), QSizeF(10, 10)}), (std::vector<std::vector<int>>{{0}, {1}}));
    EXPECT_EQ(flow.lines(100, {}), (std::vector<std::vector<int>>{{}}));

    struct Case {
        double available;
        bool stacked;
        double grid;
        double detail;
    };
    const Case cases[] = {{791, true, 791, 560}, {792, false, 480, 280}, {1200, false, 828, 340},
                          {1040, false, 696, 312}, {500, true, 500, 500}, {1068, false, 696, 340}};
    for (const Case& c : cases) {
        const SealsLayout::Widths w = SealsLayout::widths(c.available);
        EXPECT_EQ(w.stacked, c.stacked) << c.available;
        EXPECT_DOUBLE_EQ(w.grid, c.grid) << c.available;
        EXPECT_DOUBLE_EQ(w.detail, c.detail) << c.available;
    }
}

TEST(SealGrid, TheSealInTheDetail)
{
    QList<BadgeState> states = catalogue();
    EXPECT_EQ(SealCabinet::current(states, std::nullopt)->id(), u"first-words"_s);
    EXPECT_FALSE(SealCabinet::current({}, std::nullopt));
    states[2].earnedAt = at(5);
    states[4].earnedAt = at(9);
    states[7].earnedAt = at(9); // same instant: the earlier in the catalogue wins
    EXPECT_EQ(SealCabinet::current(states, std::nullopt)->id(), states[4].id());
    EXPECT_EQ(SealCabinet::current(states, u"houston"_s)->id(), u"houston"_s);
    EXPECT_EQ(SealCabinet::current(states, u"hustn"_s)->id(), states[4].id());

    int kinds = 0;
    for (const SealCabinet::Family& family : SealCabinet::families())
        kinds += int(family.kinds.size());
    EXPECT_EQ(kinds, int(BadgeKinds::allCases().size()));
}

// The frame of the innermost placed view with that id, in the host's points.
QRectF frameOf(const ui::Placed& node, const QString& id)
{
    for (const ui::Placed& c : node.children)
        if (const QRectF f = frameOf(c, id); f.isValid())
            return f;
    return node.id.endsWith(u"#"_s + id) ? node.frame : QRectF();
}

// A pick on a page too narrow for the detail beside the trays scrolls until the detail
// shows; beside the trays nothing scrolls. Picking the seal shown by default still scrolls.
TEST(SealGrid, APickScrollsTheDetailIntoViewOnlyWhenStacked)
{
    struct Case {
        int width;
        bool scrolls;
    };
    for (const Case c : {Case{600, true}, Case{1100, false}}) {
        std::optional<QString> picked;
        ui::ManualTimeSource clock(0);
        ui::ViewHost* hostPtr = nullptr;
        const ui::Binding<std::optional<QString>> selected{[&] { return picked; }, [&](const std::optional<QString>& v) {
                                                                picked = v;
                                                                hostPtr->invalidate();
                                                            }};
        ui::ViewHost host([&] { return ui::ScrollView(SealCabinet{catalogue(), selected, {}}.body()); });
        hostPtr = &host;
        host.setTimeSource(&clock);
        host.resize(c.width, 400);
        host.renderNow();
        host.renderNow();
        ASSERT_TRUE(frameOf(host.placed(), u"seal-detail"_s).isValid());
        const double detailBefore = frameOf(host.placed(), u"seal-detail"_s).top();
        EXPECT_EQ(detailBefore >= 400, c.scrolls) << c.width;

        const QPointF tile = frameOf(host.placed(), u"first-words"_s).center();
        host.pointerPress(tile);
        host.pointerRelease(tile);
        for (int i = 0; i < 30; ++i) {
            clock.advance(0.05);
            host.renderNow();
        }
        EXPECT_EQ(picked, u"first-words"_s);
        const QRectF detail = frameOf(host.placed(), u"seal-detail"_s);
        if (c.scrolls)
            EXPECT_LT(detail.top(), 400) << c.width;
        else
            EXPECT_DOUBLE_EQ(detail.top(), detailBefore) << c.width;
    }
}

TEST(SealDetailTexts, StatusAndProgress)
{
    EXPECT_EQ(SealDetail::status(state(u"first-words"_s)), u"Not yet"_s);
    const QString earned = SealDetail::status(state(u"first-words"_s, at(5, 3, 2019)));
    EXPECT_TRUE(earned.startsWith(u"Earned · "_s));
    EXPECT_FALSE(earned.contains(u"2019"_s));
    EXPECT_TRUE(SealDetail::status(state(u"houston"_s, at(5))).startsWith(u"A secret seal · "_s));
    const std::pair<std::optional<double>, QString> progress[] = {
        {0.004, u"0% of the way."_s}, {0.999, u"99% of the way."_s}, {1.0, u"100% of the way."_s},
        {0.0, u"Keep going."_s}, {std::nullopt, u"Keep going."_s}};
    for (const auto& [p, text] : progress)
        EXPECT_EQ(SealDetail::progressSentence(state(u"thousand"_s, std::nullopt, p)), text);
}

TEST(SealArtTexts, CaptionsRimsAndOutlines)
{
    EXPECT_EQ(seal_art::line(*Badges::badge(u"first-words"_s)), u"Where it all starts."_s);
    EXPECT_EQ(seal_art::line(*Badges::badge(u"houston"_s)), Badges::badge(u"houston"_s)->note);
    EXPECT_EQ(seal_art::more(*Badges::badge(u"streak-7"_s)), u"Seven days in a row."_s);
    EXPECT_FALSE(seal_art::more(*Badges::badge(u"thousand"_s)));
    EXPECT_EQ(seal_art::roman(2026), u"MMXXVI"_s);
    EXPECT_EQ(seal_art::roman(1999), u"MCMXCIX"_s);
    EXPECT_EQ(seal_art::roman(0), QString());
    EXPECT_EQ(seal_art::roman(-3), QString());
    EXPECT_EQ(seal_art::ring(state(u"houston"_s)), u"UNSAID · NO HINTS · "_s.repeated(3));
    EXPECT_EQ(seal_art::ring(state(u"thousand"_s)), u"A THOUSAND WORDS · NOT YET · "_s.repeated(3));
    EXPECT_EQ(seal_art::ring(state(u"thousand"_s, at(5))), u"A THOUSAND WORDS · TOVIK · MMXXVI · SAID ALOUD · "_s.repeated(2));

    EXPECT_TRUE(seal_art::scallop(20, 28.5).startsWith(u"M32.00 3.50 A2.78 2.78 0 0 1 40.81 4.89 A2.78 2.78 0 0 1 48.75 8.94"_s));
    EXPECT_EQ(seal_art::scallop(0, 10), u"M32.00 22.00 Z"_s);
    EXPECT_TRUE(seal_art::star(16, 30.5, 25.5).startsWith(u"M32.00 1.50 L36.97 6.99 L43.67 3.82"_s));
    EXPECT_EQ(seal_art::spec(u"unknown"_s).shape, seal_art::Shape::burst16);
    EXPECT_EQ(seal_art::spec(u"hundredth"_s).shape, seal_art::Shape::stamp);

    EXPECT_EQ(seal_art::SealView::of(state(u"houston"_s), 64).label, u"Secret seal"_s);
    EXPECT_EQ(seal_art::SealView::of(state(u"first-words"_s), 64).label, u"First Words, not yet"_s);
    EXPECT_EQ(seal_art::SealView::of(state(u"houston"_s, at(1)), 64).label, u"Houston"_s);
}

TEST(ShelfTexts, HeadlinesAndDates)
{
    const QList<Milestone>& shelf = Milestones::shelf();
    EXPECT_EQ(Shelf::headline({}), u"Your shelf starts with "_s + shelf.first().title + u"."_s);
    EXPECT_EQ(Shelf::headline(shelf.mid(0, 2)), u"You've outtalked "_s + shelf[1].title + u"."_s);
    EXPECT_EQ(Shelf::headline(shelf), u"You've outtalked the whole shelf."_s);
    EXPECT_EQ(Shelf::spineHeight(272), 96);
    EXPECT_EQ(Shelf::spineHeight(1267000), 323);

    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime now = at(15, 1);
    EXPECT_EQ(Shelf::when(at(19, 1), now), u"Mon, Jan 19"_s);
    EXPECT_EQ(Shelf::when(at(15, 10), now), u"Thu, Oct 15"_s);
    EXPECT_EQ(Shelf::when(at(15, 11), now), u"November 2026"_s);
    EXPECT_EQ(Shelf::when(at(15, 12, 2028), now), u"winter 2028"_s);
    CabinetFacts facts;
    facts.words = 172;
    EXPECT_EQ(Shelf::nextLine(shelf.first(), facts, now), u"100 words to go."_s);
    facts.pacePerDay = 30;
    EXPECT_EQ(Shelf::nextLine(shelf.first(), facts, now), u"100 words to go. At this week's pace, around Mon, Jan 19."_s);
    QLocale::setDefault(old);
}

TEST(MomentsTexts, HeadlineAndPins)
{
    const QDateTime now = at(20);
    CabinetFacts facts;
    EXPECT_EQ(Moments::headline(facts, 0, now), u"Your moments start with your first words."_s);
    const std::pair<int, QString> spans[] = {{0, u"One day, your first seal on its way."_s},
                                             {6, u"One week, three moments."_s},
                                             {13, u"Two weeks, three moments."_s}};
    for (const auto& [daysAgo, text] : spans) {
        facts.firstDay = at(20).addDays(-daysAgo).addSecs(-12 * 3600);
        EXPECT_EQ(Moments::headline(facts, daysAgo == 0 ? 0 : 3, now), text) << daysAgo;
    }
    facts.firstDay = at(1).addSecs(-12 * 3600);
    facts.curve = {{at(1).addSecs(-12 * 3600), 100}, {at(10).addSecs(-12 * 3600), 200}};
    facts.words = 200;
    const Moments::Geo geo(facts, now);
    EXPECT_EQ(geo.top, Milestones::next(200)->words);
    EXPECT_DOUBLE_EQ(geo.x(at(1)), 30);
    EXPECT_DOUBLE_EQ(geo.x(at(10)), 970);
    EXPECT_DOUBLE_EQ(geo.y(0), 220);
    const std::vector<Moments::Pin> pins =
        Moments::pins({state(u"first-words"_s, at(5)), state(u"thousand"_s, at(5)), state(u"no-hands"_s, at(5))}, facts, geo);
    ASSERT_EQ(pins.size(), 3u);
    EXPECT_EQ(pins[0].dot, pins[1].dot);
    EXPECT_DOUBLE_EQ(pins[1].seal.x() - pins[0].seal.x(), 24);
    EXPECT_GE(pins[2].seal.x() - pins[0].seal.x(), 46);
    EXPECT_DOUBLE_EQ(pins[0].dot.y() - pins[0].seal.y(), 52);
}

} // namespace
} // namespace tovik::test
