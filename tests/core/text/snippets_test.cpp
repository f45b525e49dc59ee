#include <gtest/gtest.h>

#include "core/text/snippets.h"

using namespace tovik;

namespace {
QString s(const char16_t* text) { return QString::fromUtf16(text); }
Snippet snippet(const char16_t* trigger, const char16_t* text)
{
    return Snippet{QUuid::createUuid(), s(trigger), s(text), QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC), 0};
}
} // namespace

TEST(Snippets, Normalize)
{
    EXPECT_EQ(Snippets::normalize(s(u"  Sign-off, please! ")), QStringLiteral("sign off please"));
    EXPECT_EQ(Snippets::normalize(s(u"...")), QString());
    EXPECT_EQ(Snippets::normalize(s(u"Don't")), QStringLiteral("don't"));
    EXPECT_EQ(Snippets::normalize(s(u"Don\u2019t")), QStringLiteral("don t"));
}

TEST(Snippets, WholeMatch)
{
    const auto first = snippet(u"sign off", u"Best, Anna");
    const auto second = snippet(u"Sign-off", u"Cheers");
    EXPECT_EQ(Snippets::wholeMatch(s(u"Sign off."), {first, second}), first);
    EXPECT_FALSE(Snippets::wholeMatch(s(u""), {first}));
    EXPECT_FALSE(Snippets::wholeMatch(s(u"?!"), {snippet(u"...", u"x")}));
    EXPECT_FALSE(Snippets::wholeMatch(s(u"sign off now"), {first}));
}

TEST(Snippets, ExpandsWholeCuesWithTheirQuotes)
{
    const auto address = snippet(u"my address", u"12 Elm St");
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"Send it to my address please", u"Send it to 12 Elm St please"},
        {u"Send it to My, address please", u"Send it to 12 Elm St please"},
        {u"Send it to \u201Cmy address\u201D please", u"Send it to 12 Elm St please"},
        {u"Send it to \"my address\" please", u"Send it to 12 Elm St please"},
        {u"my addresses", u"my addresses"},
        {u"my\naddress", u"12 Elm St"},
        {u"my address and my address", u"12 Elm St and 12 Elm St"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(Snippets::expand(s(input), {address}).text, s(expected)) << s(input).toStdString();
    const auto twice = Snippets::expand(s(u"my address, my address"), {address});
    EXPECT_EQ(twice.used, QList<Snippet>{address});
    EXPECT_TRUE(Snippets::expand(s(u"nothing here"), {address}).used.isEmpty());
}

TEST(Snippets, TextIsLiteralAndLongerTriggersGoFirst)
{
    const auto dollars = snippet(u"price", u"$1 \\1 costs");
    EXPECT_EQ(Snippets::expand(s(u"the price"), {dollars}).text, s(u"the $1 \\1 costs"));

    const auto sig = snippet(u"sig", u"S");
    const auto sigOff = snippet(u"sig off", u"Bye, sig");
    const auto out = Snippets::expand(s(u"sig off now"), {sig, sigOff});
    EXPECT_EQ(out.text, s(u"Bye, S now"));
    EXPECT_EQ(out.used, (QList<Snippet>{sigOff, sig}));

    const auto none = Snippets::expand(s(u"text"), {});
    EXPECT_EQ(none.text, s(u"text"));
    EXPECT_TRUE(none.used.isEmpty());
}

TEST(Snippets, CaseInsensitiveAcrossFolding)
{
    const auto street = snippet(u"straße", u"Street");
    EXPECT_EQ(Snippets::expand(s(u"die STRASSE hier"), {street}).text, s(u"die Street hier"));
    EXPECT_EQ(Snippets::expand(s(u"die Straße hier"), {street}).text, s(u"die Street hier"));
}

TEST(Snippets, TriggersPassThroughFixRulesFirst)
{
    const FixRule gonna{s(u"gonna"), s(u"going to"), QDateTime::fromSecsSinceEpoch(0, Qt::UTC)};
    const auto sign = snippet(u"gonna sign", u"I will sign");
    const auto out = Snippets::expand(s(u"I am going to sign it"), {sign}, {gonna});
    EXPECT_EQ(out.text, s(u"I am I will sign it"));
    ASSERT_EQ(out.used.size(), 1);
    EXPECT_EQ(out.used.first().trigger, s(u"gonna sign"));
}
