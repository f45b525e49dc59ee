#include <gtest/gtest.h>

#include "core/text/text_rules.h"

using namespace tovik;

namespace {
struct Case {
    const char16_t* input;
    const char16_t* expected;
};
QString s(const char16_t* text) { return QString::fromUtf16(text); }
} // namespace

TEST(Fillers, StripTable)
{
    const Case cases[] = {
        {u"um so we go", u"So we go"},
        {u"I think, um.", u"I think."},
        {u"Okay. Um, so what", u"Okay. So what"},
        {u"I, um, think", u"I, think"},
        {u"um", u""},
        {u"Hmm... okay", u"Okay"},
        {u"we went there um! really", u"we went there! Really"},
        {u"um\nso", u"um\nso"},
        {u"  a   b  ", u"a b"},
        {u"umbrella", u"umbrella"},
        {u"um ßa", u"SSa"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextRules::stripUnambiguousFillers(s(c.input)), s(c.expected)) << s(c.input).toStdString();
}

TEST(Fillers, Detection)
{
    EXPECT_TRUE(TextRules::isUnambiguousFiller(QStringLiteral("Um,")));
    EXPECT_TRUE(TextRules::isUnambiguousFiller(QStringLiteral("UHH...")));
    EXPECT_FALSE(TextRules::isUnambiguousFiller(QStringLiteral("umbrella")));
    EXPECT_TRUE(TextRules::containsAnyFiller(QStringLiteral("it was, like, fine")));
    EXPECT_TRUE(TextRules::containsAnyFiller(QStringLiteral("UMM")));
    EXPECT_TRUE(TextRules::containsAnyFiller(QStringLiteral("I like it")));
    EXPECT_TRUE(TextRules::containsAnyFiller(QStringLiteral("so I mean yes")));
    EXPECT_FALSE(TextRules::containsAnyFiller(QStringLiteral("likely")));
}

TEST(FastPath, Eligibility)
{
    const std::pair<const char16_t*, bool> cases[] = {
        {u"yes please", true},
        {u"no, that one", false},
        {u"like this one", false},
        {u"new line", false},
        {u"um", false},
        {u"one two three four", false},
        {u"um um ok thanks bye", true},
        {u"sure, sorry", false},
        {u"yes, like", false},
    };
    for (const auto& [text, eligible] : cases)
        EXPECT_EQ(TextRules::fastPathEligible(s(text), 3), eligible) << s(text).toStdString();
}

TEST(FastPath, Format)
{
    EXPECT_EQ(TextRules::fastFormat(QStringLiteral("thanks."), true), QStringLiteral("Thanks"));
    EXPECT_EQ(TextRules::fastFormat(QStringLiteral("thanks."), false), QStringLiteral("Thanks."));
    EXPECT_EQ(TextRules::fastFormat(QStringLiteral("wait..."), true), QStringLiteral("Wait..."));
    EXPECT_EQ(TextRules::fastFormat(s(u"ßig"), false), QStringLiteral("SSig"));
    EXPECT_EQ(TextRules::fastFormat(QStringLiteral("  um  "), false), QString());
    EXPECT_EQ(TextRules::fastFormat(QStringLiteral("ok then"), false), QStringLiteral("Ok then"));
}

TEST(SpokenCommands, Breaks)
{
    const Case cases[] = {
        {u"first point. New paragraph. Second point", u"first point\n\nSecond point"},
        {u"Dear team, new line thanks", u"Dear team\nthanks"},
        {u"NEW PARAGRAPH done", u"\n\ndone"},
        {u"nuevo párrafo hola", u"\n\nhola"},
        {u"a newline b", u"a\nb"},
        {u"newlines stay", u"newlines stay"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextRules::applySpokenCommands(s(c.input)), s(c.expected)) << s(c.input).toStdString();
    EXPECT_TRUE(TextRules::containsSpokenCommand(QStringLiteral("two newlines")));
    EXPECT_FALSE(TextRules::containsSpokenCommand(QStringLiteral("a new car")));
}

TEST(BareAddress, DropsOnlyTheClosingPeriod)
{
    const Case cases[] = {
        {u"example.com.", u"example.com"},
        {u"see example.com.", u"see example.com."},
        {u"anna@example.org.", u"anna@example.org"},
        {u"https://example.com/a/b?c=1.", u"https://example.com/a/b?c=1"},
        {u"example.com", u"example.com"},
        {u"example.com..", u"example.com.."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextRules::dropPeriodAfterBareAddress(s(c.input)), s(c.expected)) << s(c.input).toStdString();
}
