#include "app/style_page/style_page_model.h"
#include "app/style_page/style_samples.h"
#include "core/settings/tovik_settings.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using namespace Qt::StringLiterals;
using K = StyleSamples::Segment::K;
using DictationStyle::Context;

class StylePageTest : public ::testing::Test {
protected:
    void SetUp() override { TovikSettings::defaults().removePersistentDomain(); }
    void TearDown() override { TovikSettings::defaults().removePersistentDomain(); }
};

TEST(StyleSamples, ParseMarks)
{
    using S = StyleSamples::Segment;
    struct Case {
        const char* name;
        QString text;
        QList<S> segments;
    };
    const QList<Case> cases = {
        {"capital, apostrophe, plain", u"[I][’]ll"_s, {{u"I"_s, K::cap}, {u"’"_s, K::punct}, {u"ll"_s, K::plain}}},
        {"changed words", u"I {would like} it"_s, {{u"I "_s, K::plain}, {u"would like"_s, K::word}, {u" it"_s, K::plain}}},
        {"unpaired brackets stay plain", u"a [b ] c ]"_s, {{u"a "_s, K::plain}, {u"b "_s, K::cap}, {u" c ]"_s, K::plain}}},
        {"an open bracket with no end", u"x [y"_s, {{u"x [y"_s, K::plain}}},
        {"empty", QString(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StyleSamples::parse(c.text), c.segments) << c.name;
}

TEST(StyleSamples, WordsKeepMarksWithTheirLetters)
{
    const auto groups = StyleSamples::words(StyleSamples::parse(u" [I][’]ll send {would like}"_s));
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups.at(0).size(), 3);
    EXPECT_EQ(groups.at(2).first().text, u"would like"_s);
}

TEST(StyleSamples, OptionsFollowTheTonesOffered)
{
    QStringList ids;
    for (const auto& option : StyleSamples::options(StyleTab::of(Context::personal)))
        ids.append(option.id);
    EXPECT_EQ(ids, (QStringList{u"formal"_s, u"casual"_s, u"veryCasual"_s}));
    const auto cleanup = StyleSamples::options(StyleTab::cleanup());
    ASSERT_EQ(cleanup.size(), 3);
    for (const auto& segment : cleanup.first().paragraphs.first())
        EXPECT_EQ(segment.kind, K::plain);
    EXPECT_EQ(StyleSamples::known(StyleTab::cleanup()).size(), 11);
    EXPECT_EQ(StyleSamples::apps(StyleTab::of(Context::email)), StyleSamples::known(StyleTab::of(Context::email)));
}

TEST_F(StylePageTest, ChoicesAreStoredAndDefaultsShow)
{
    StylePageModel page;
    EXPECT_TRUE(page.isChosen(u"casual"_s));
    page.setTab(StyleTab::of(Context::email));
    EXPECT_TRUE(page.isChosen(u"formal"_s));
    page.choose(u"excited"_s);
    EXPECT_EQ(TovikSettings::defaults().string(u"style.tone.email"_s), u"excited"_s);
    page.setTab(StyleTab::cleanup());
    EXPECT_TRUE(page.isChosen(u"light"_s));
    page.choose(u"medium"_s);
    EXPECT_EQ(TovikSettings::defaults().string(u"style.cleanup"_s), u"medium"_s);
    // A tone the place does not offer leaves no card chosen.
    TovikSettings::defaults().setString(u"style.tone.personal"_s, u"excited"_s);
    page.setTab(StyleTab::of(Context::personal));
    for (const auto& option : StyleSamples::options(page.tab()))
        EXPECT_FALSE(page.isChosen(option.id)) << option.id.toStdString();
}

TEST_F(StylePageTest, APresetOpensTheAppsAndStoresNoPick)
{
    StylePageModel page(StyleScenario{.pinned = true, .tab = StyleTab::of(Context::work), .apps = true});
    EXPECT_TRUE(page.appsOpen());
    page.choose(u"excited"_s);
    EXPECT_FALSE(TovikSettings::defaults().string(u"style.tone.work"_s).has_value());
}

} // namespace
} // namespace tovik::test
