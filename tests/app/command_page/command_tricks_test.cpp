#include "app/command_page/command_tricks.h"
#include "app/command_page/trick_demo.h"
#include "app/components/page_banners.h"
#include "core/settings/tovik_settings.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using namespace Qt::StringLiterals;
using Frame = TrickDemo::Frame;

TEST(CommandTricks, CatalogueInOrder)
{
    const QList<CommandTrick>& all = CommandTrick::all();
    ASSERT_EQ(all.size(), 7);
    QStringList shorts;
    for (const CommandTrick& t : all)
        shorts.append(t.short_);
    EXPECT_EQ(shorts, (QStringList{u"Rewrite"_s, u"Ask"_s, u"Write"_s, u"Read the screen"_s, u"Change it again"_s, u"Undo"_s,
                                   u"Saved commands"_s}));
    EXPECT_EQ(all.at(1).after, all.at(1).before + u"\nProfit before interest, taxes and accounting costs grew 12%."_s);
    EXPECT_EQ(all.at(0).line(u"Right Alt"_s),
              u"Select a message, hold Right Alt and control, and say it. Tovik rewrites it in place."_s);
    EXPECT_EQ(all.at(1).line(u"Right Alt"_s), all.at(1).lineFormat);
}

TEST(CommandTricks, FramesByStep)
{
    const CommandTrick& rewrite = CommandTrick::all().at(0);
    const CommandTrick& write = CommandTrick::all().at(2);
    const QString key = u"Right Alt"_s;
    struct Case {
        const char* name;
        const CommandTrick& trick;
        int step;
        Frame frame;
    } cases[] = {
        {"select", rewrite, 0, {rewrite.before, true, u"Select, hold Right Alt and control"_s, false, 1}},
        {"speak", rewrite, 1, {rewrite.before, true, u"\u201Cmake it warmer\u201D"_s, true, 0.75}},
        {"done", rewrite, 2, {rewrite.after, false, u"Done. Keep or Undo"_s, false, 1}},
        {"nothing selected: a blank line, no highlight", write, 0, {u" "_s, false, u"Click, hold Right Alt and control"_s, false, 1}},
        {"nothing selected, speaking", write, 1, {u" "_s, false, u"\u201Cthank Ilse for the flowers\u201D"_s, true, 0.75}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrickDemo::frame(c.trick, c.step, key), c.frame) << c.name;
}

TEST(CommandTricks, StepFollowsTheClockUnlessStill)
{
    EXPECT_EQ(TrickDemo::step(std::nullopt, false, 0.0), 0);
    EXPECT_EQ(TrickDemo::step(std::nullopt, false, 1.8), 1);
    EXPECT_EQ(TrickDemo::step(std::nullopt, false, 3.5), 2);
    EXPECT_EQ(TrickDemo::step(std::nullopt, false, 5.2), 0);
    EXPECT_EQ(TrickDemo::step(std::nullopt, true, 3.5), 1) << "reduced motion and renders show the speaking moment";
    for (int pinned : {0, 1, 2})
        EXPECT_EQ(TrickDemo::step(pinned, true, 3.5), pinned);
    EXPECT_EQ(TrickDemo::step(5, false, 0), 2);
}

TEST(CommandTricks, KeyNameFollowsTheTrigger)
{
    TovikSettings::withDefaults([] {
        TovikSettings::setTriggerKey(TriggerKey::rightOption);
        const QString key = components::PageBanners::keyName();
        EXPECT_EQ(TrickDemo::frame(CommandTrick::all().at(0), 0, key).caption, u"Select, hold Right Alt and control"_s);
    });
}

} // namespace
} // namespace tovik::test
