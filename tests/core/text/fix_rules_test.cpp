#include <gtest/gtest.h>

#include <thread>

#include "core/text/fix_rules.h"

using namespace tovik;

namespace {
QString s(const char16_t* text) { return QString::fromUtf16(text); }
FixRule rule(const char16_t* heard, const char16_t* write)
{
    return FixRule{s(heard), s(write), QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC)};
}
struct Case {
    const char16_t* input;
    const char16_t* expected;
};
void expectTable(const QList<FixRule>& rules, std::initializer_list<Case> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(FixRules::apply(rules, s(c.input)), s(c.expected)) << s(c.input).toStdString();
}
} // namespace

TEST(FixRules, WordsTidyKey)
{
    EXPECT_EQ(FixRules::words(s(u" hello,  world! ")), (QStringList{QStringLiteral("hello,"), QStringLiteral("world")}));
    EXPECT_EQ(FixRules::key(s(u"  New\tYORK ")), QStringLiteral("new york"));
}

TEST(FixRules, WholeWordsAndCase)
{
    expectTable({rule(u"teh", u"the")}, {
        {u"teh cat", u"the cat"}, {u"Teh cat", u"The cat"}, {u"TEH CAT", u"THE CAT"},
        {u"tehran", u"tehran"}, {u"teh.com", u"teh.com"}, {u"x.teh", u"x.teh"}, {u"@teh", u"@teh"},
        {u"/teh", u"/teh"}, {u"my_teh", u"my_teh"}, {u"teh.", u"the."}, {u"(teh)", u"(the)"},
    });
    expectTable({rule(u"u", u"you")}, {{u"U", u"You"}, {u"see u", u"see you"}});
    expectTable({rule(u"won", u"one")}, {{u"won't", u"won't"}, {u"won\u2019t", u"won\u2019t"}, {u"won's", u"one's"}});
    expectTable({rule(u"mac os", u"macOS")}, {{u"MAC OS", u"macOS"}, {u"Mac os", u"macOS"}});
    expectTable({rule(u"usb", u"USB")}, {{u"a usb stick", u"a USB stick"}});
    expectTable({rule(u"new york", u"New York")}, {
        {u"new  york", u"New York"}, {u"new\u00A0york", u"New York"}, {u"new\nyork", u"new\nyork"},
        {u"new-york", u"new-york"},
    });
}

TEST(FixRules, LongestFirstAndNoCascade)
{
    expectTable({rule(u"new", u"knew"), rule(u"new york", u"New York")},
                {{u"new york", u"New York"}, {u"new car", u"knew car"}});
    expectTable({rule(u"a", u"b"), rule(u"b", u"c")}, {{u"a b", u"b c"}});
    expectTable({rule(u"teh", u"the"), rule(u"TEH", u"thee")}, {{u"teh", u"the"}});
}

TEST(FixRules, UnusableRulesPlayNoPart)
{
    const QList<FixRule> rules = {rule(u"...", u"x"), rule(u"a", u"  "), rule(u"the", u"the")};
    EXPECT_TRUE(FixRules::usable(rules).isEmpty());
    expectTable(rules, {{u"a the ...", u"a the ..."}});
    EXPECT_TRUE(FixRules::isUsable(rule(u"teh", u"Teh")));
    EXPECT_EQ(FixRules::apply({}, QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(FixRules::apply({rule(u"a", u"b")}, QString()), QString());
}

TEST(FixRules, UserWordsAreLiteral)
{
    expectTable({rule(u"c++", u"C plus plus"), rule(u"a.b", u"ab"), rule(u"(x)", u"y")},
                {{u"I like c++ a lot", u"I like C plus plus a lot"}, {u"axb", u"axb"}, {u"a.b", u"ab"}});
    expectTable({rule(u"dollar", u"$1 \\0")}, {{u"one dollar", u"one $1 \\0"}});
}

TEST(FixRules, TheExpressionAsDocumented)
{
    EXPECT_EQ(FixRules::expressionFor({rule(u"teh", u"the"), rule(u"new york", u"New York")}),
              s(u"(?<![\\p{L}\\p{M}\\p{N}_@/\\\\])(?<![\\p{L}\\p{N}][.])(?:(new[ \\t\\x{00A0}]+york)|(teh))"
                u"(?![\\p{L}\\p{M}\\p{N}_@/\\\\])(?![.][\\p{L}\\p{N}])(?![\u2019'](?:t|ll|re|ve|d|m)\\b)"));
}

TEST(FixRules, ManyThreadsShareTheCache)
{
    const QList<FixRule> one = {rule(u"teh", u"the")};
    const QList<FixRule> two = {rule(u"adn", u"and")};
    std::vector<std::thread> threads;
    std::atomic<int> wrong = 0;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                const bool first = (i + t) % 2 == 0;
                const auto out = FixRules::apply(first ? one : two, QStringLiteral("teh adn"));
                if (out != (first ? QStringLiteral("the adn") : QStringLiteral("teh and")))
                    ++wrong;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}
