#include "app/cabinet/badge_banner.h"
#include "core/seals/badges.h"
#include "ui/render/offscreen.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using namespace Qt::StringLiterals;

BadgeState earned(const QString& id)
{
    return BadgeState{*Badges::badge(id), QDateTime::currentDateTimeUtc(), std::nullopt, std::nullopt};
}

TEST(BadgeBanner, TitleAndLine)
{
    const BadgeState thousand = earned(u"thousand"_s);
    const BadgeState houston = earned(u"houston"_s);
    struct Case {
        QList<BadgeState> states;
        QString title;
        QString line;
    };
    const Case cases[] = {
        {{thousand}, u"A new seal: "_s + thousand.badge.title + u"."_s, thousand.badge.note + u" It's in your collection."_s},
        {{thousand, houston}, u"A new seal: "_s + thousand.badge.title + u"."_s,
         thousand.badge.note + u" And 1 more in your collection."_s},
        // Only the first seal's kind counts.
        {{houston, thousand, earned(u"streak-3"_s)}, u"A secret seal: "_s + houston.badge.title + u"."_s,
         houston.badge.note + u" And 2 more in your collection."_s},
        {{}, QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BadgeBanner::title(c.states), c.title);
        EXPECT_EQ(BadgeBanner::line(c.states), c.line);
    }
}

TEST(BadgeBanner, StampAndReports)
{
    const BadgeBanner::Stamp before = BadgeBanner::stamp(0);
    EXPECT_DOUBLE_EQ(before.scale, 1.7);
    EXPECT_DOUBLE_EQ(before.angle, -0.24434609527920614);
    EXPECT_DOUBLE_EQ(before.opacity, 0);
    const BadgeBanner::Stamp after = BadgeBanner::stamp(1);
    EXPECT_EQ(std::tuple(after.scale, after.angle, after.opacity), std::tuple(1.0, 0.0, 1.0));

    // Drawn for a render, the banner reports the seals it shows as it comes on screen.
    QList<QStringList> shown;
    BadgeBanner banner{{earned(u"thousand"_s), earned(u"streak-3"_s)},
                       [&](const QList<BadgeState>& states) {
                           QStringList ids;
                           for (const BadgeState& s : states)
                               ids.append(s.id());
                           shown.append(ids);
                       },
                       [] {}, [] {}};
    const QImage image = ui::renderImage(banner.body().frame(900, std::nullopt), {.scale = 1});
    EXPECT_FALSE(image.isNull());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), (QStringList{u"thousand"_s, u"streak-3"_s}));
    // Nothing drawn for no seals.
    const QImage none = ui::renderImage(BadgeBanner{}.body(), {.scale = 1});
    for (int y = 0; y < none.height(); ++y)
        for (int x = 0; x < none.width(); ++x)
            ASSERT_EQ(qAlpha(none.pixel(x, y)), 0);
}

} // namespace
} // namespace tovik::test
