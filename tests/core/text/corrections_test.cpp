#include <gtest/gtest.h>

#include "core/text/corrections.h"

using namespace tovik;
using Corrections::Pair;

namespace {
QString s(const char16_t* text) { return QString::fromUtf16(text); }
std::optional<QString> o(const char16_t* text) { return QString::fromUtf16(text); }

struct Case {
    const char* name;
    const char16_t* inserted;
    const char16_t* field;
    std::optional<QString> before;
    std::optional<QString> after;
    QList<Pair> expected;
};
} // namespace

TEST(Corrections, Noticed)
{
    const Case cases[] = {
        {"whitespace only", u"  \n", u"x", o(u""), std::nullopt, {}},
        {"still there", u"hello world", u"say hello world", o(u"x"), std::nullopt, {}},
        {"no before", u"their house", u"there house", std::nullopt, std::nullopt, {}},
        {"short anchor", u"their house is big", u"abc there house is big", o(u"xyz "), std::nullopt, {}},
        {"anchor twice", u"their house is big", u"X Dear friend, there house is big. Dear friend, ", o(u"Dear friend, "), std::nullopt, {}},
        {"emptied", u"their house is big", u"", o(u""), std::nullopt, {}},
        {"replaced whole", u"the meeting is at noon", u"totally different text here", o(u""), std::nullopt, {}},
        {"grey", u"I prefer the grey one.", u"Note: I prefer the gray one. Thanks", o(u"Note: "), o(u" Thanks"),
         {{QStringLiteral("grey"), QStringLiteral("gray")}}},
        {"their", u"their house is big", u"there house is big", o(u""), std::nullopt,
         {{QStringLiteral("their"), QStringLiteral("there")}}},
        {"cat dog", u"the cat sat down", u"the dog sat down", o(u""), std::nullopt, {}},
        {"an and", u"an apple a day", u"and apple a day", o(u""), std::nullopt, {}},
        {"colour", u"we need the colour chart now",
         u"we need the color chart now and then some more text that follows here", o(u""), std::nullopt,
         {{QStringLiteral("colour"), QStringLiteral("color")}}},
        {"one word", u"hello", u"hullo", o(u""), std::nullopt, {}},
        {"case only", u"meet in paris tomorrow", u"meet in Paris tomorrow", o(u""), std::nullopt, {}},
        {"anchor found once", u"their house is big", u"Changed: Dear friend, there house is big", o(u"Dear friend, "),
         std::nullopt, {{QStringLiteral("their"), QStringLiteral("there")}}},
        {"written forms kept", u"Their house is big.", u"There house is big.", o(u""), std::nullopt,
         {{QStringLiteral("Their"), QStringLiteral("There")}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Corrections::noticed(s(c.inserted), s(c.field), {c.before, c.after}), c.expected) << c.name;
}

TEST(Corrections, RegionStopsAtTheAfterAnchor)
{
    EXPECT_EQ(Corrections::region(s(u"Hi there friend. Bye now"), o(u"Hi "), o(u". Bye now"), 12), s(u"there friend"));
    EXPECT_EQ(Corrections::region(s(u"Hi abc"), o(u"Hi "), o(u"."), 3), s(u"abc"));
    EXPECT_FALSE(Corrections::region(s(u"abc"), std::nullopt, std::nullopt, 3));
}

TEST(Corrections, Distances)
{
    const QStringList kitten = {QStringLiteral("k"), QStringLiteral("i"), QStringLiteral("t")};
    EXPECT_EQ(Corrections::distances({}, kitten), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Corrections::distances(kitten, kitten).back(), 0);
    EXPECT_EQ(Corrections::distances(kitten, {QStringLiteral("s"), QStringLiteral("i")}).back(), 2);
}
