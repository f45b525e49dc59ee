#include <gtest/gtest.h>

#include "core/text/text_fitting.h"

using namespace tovik;
using TextRules::InsertionContext;

namespace {
QString s(const char16_t* text) { return QString::fromUtf16(text); }
std::optional<QString> o(const char16_t* text) { return QString::fromUtf16(text); }

struct FitCase {
    const char* name;
    std::optional<QString> before;
    std::optional<QString> after;
    const char16_t* text;
    const char16_t* expected;
    QStringList dictionary = {};
    bool adjustCase = true;
};
} // namespace

TEST(Fitting, SentenceStart)
{
    const std::pair<std::optional<QString>, bool> cases[] = {
        {std::nullopt, true}, {o(u""), true}, {o(u"  \t"), true}, {o(u"Done."), true},
        {o(u"Really? "), true}, {o(u"I said"), false}, {o(u"Wait..."), false}, {o(u"Hmm\u2026"), false},
        {o(u"line\n"), true}, {o(u"end. \n "), true}, {o(u"x\u2029"), true},
    };
    for (const auto& [before, start] : cases)
        EXPECT_EQ(TextRules::isSentenceStart({before, std::nullopt}), start) << before.value_or(QStringLiteral("<none>")).toStdString();
}

TEST(Fitting, CaseAndSpaces)
{
    const FitCase cases[] = {
        {"no context", std::nullopt, std::nullopt, u"hello there", u"Hello there"},
        {"empty before", o(u""), std::nullopt, u"hello", u"Hello"},
        {"after full stop", o(u"Done."), std::nullopt, u"hello there", u" Hello there"},
        {"mid sentence", o(u"I said"), std::nullopt, u"Hello there", u" hello there"},
        {"trailing space", o(u"I said "), std::nullopt, u"Hello there", u"hello there"},
        {"after paren", o(u"see ("), std::nullopt, u"Hello", u"hello"},
        {"ellipsis", o(u"Wait..."), std::nullopt, u"So then", u" so then"},
        {"keeps I", o(u"and"), std::nullopt, u"I think so", u" I think so"},
        {"keeps Monday", o(u"and"), std::nullopt, u"Monday works", u" Monday works"},
        {"inner capital", o(u"my"), std::nullopt, u"iPhone", u" iPhone"},
        {"inner capital 2", o(u"the"), std::nullopt, u"McDonald's are", u" McDonald's are"},
        {"dictionary", o(u"in"), std::nullopt, u"Paris is nice", u" Paris is nice", {QStringLiteral("paris")}},
        {"dictionary case", o(u"in"), std::nullopt, u"Paris is nice", u" Paris is nice", {QStringLiteral("PARIS")}},
        {"comma first", o(u"yes"), std::nullopt, u", right", u", right"},
        {"after letter", o(u""), o(u"world"), u"hello", u"Hello "},
        {"after comma", o(u""), o(u", and"), u"hello", u"Hello"},
        {"after space", o(u""), o(u" x"), u"hello", u"Hello"},
        {"no case change", o(u"I said"), o(u"x"), u"Hello", u" Hello ", {}, false},
        {"typographic apostrophe", o(u"so"), std::nullopt, u"I\u2019m here", u" i\u2019m here"},
        {"only spaces", o(u"x"), o(u"y"), u"   ", u"   "},
        {"empty text", o(u"x"), o(u"y"), u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextRules::fit(s(c.text), {c.before, c.after}, c.dictionary, c.adjustCase), s(c.expected))
            << c.name;
}
