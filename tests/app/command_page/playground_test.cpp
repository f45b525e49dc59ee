#include "app/command_page/playground.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using namespace Qt::StringLiterals;
using P = CommandPersonalization;

P prefs(std::function<void(P&)> change = {})
{
    P p = P::standard();
    if (change)
        change(p);
    return p;
}

TEST(Playground, StandardReplyToASelection)
{
    const Playground::Answer a = Playground::answer(Phrase::reply, TryMode::selected, P::standard());
    EXPECT_EQ(a.text, Playground::replies().value(u"en"_s).value(P::Tone::formal).second);
    EXPECT_FALSE(a.emoji);
    EXPECT_FALSE(a.sign);
    EXPECT_EQ(a.where_, u"Answer goes right after the selection"_s);
    EXPECT_EQ(a.meta, u"Email tone Formal, medium, in English"_s);
}

TEST(Playground, AnswersByPersonalization)
{
    const QString ilse = u"Founder in Lima. Sign off as Ilse."_s;
    const auto& en = Playground::replies().value(u"en"_s);
    const auto& es = Playground::replies().value(u"es"_s);
    struct Case {
        const char* name;
        Phrase phrase;
        P p;
        QString text;
        bool emoji;
        std::optional<QString> sign;
        QString meta;
    };
    const QList<Case> cases = {
        {"only the exact word Spanish switches", Phrase::reply, prefs([](P& p) { p.replyLanguage = u"spanish"_s; }),
         en.value(P::Tone::formal).second, false, std::nullopt, u"Email tone Formal, medium, in English"_s},
        {"Spanish", Phrase::reply, prefs([](P& p) { p.replyLanguage = u"Spanish"_s; }), es.value(P::Tone::formal).second,
         false, std::nullopt, u"Email tone Formal, medium, in Spanish"_s},
        {"to the point is the short reply", Phrase::reply, prefs([](P& p) { p.length = P::Length::toThePoint; }),
         en.value(P::Tone::formal).first, false, std::nullopt, u"Email tone Formal, to the point, in English"_s},
        {"short with a sign-off gives no sign", Phrase::reply,
         prefs([&](P& p) { p.length = P::Length::short_; p.aboutMe = ilse; }), en.value(P::Tone::formal).first, false,
         std::nullopt, u"Email tone Formal, short, in English"_s},
        {"detailed adds the sentence and signs", Phrase::reply,
         prefs([&](P& p) { p.length = P::Length::detailed; p.aboutMe = ilse; p.tones[P::Place::email] = P::Tone::warm;
                           p.replyLanguage = u"Spanish"_s; }),
         es.value(P::Tone::warm).second + Playground::more().value(u"es"_s), false, u"Ilse"_s,
         u"Email tone Warm, detailed, in Spanish, signed Ilse"_s},
        {"no sign-off phrase, no sign", Phrase::reply, prefs([](P& p) { p.aboutMe = u"Founder in Lima."_s; }),
         en.value(P::Tone::formal).second, false, std::nullopt, u"Email tone Formal, medium, in English"_s},
        {"emoji never with a formal email", Phrase::reply, prefs([](P& p) { p.emoji = P::Emoji::sometimes; }),
         en.value(P::Tone::formal).second, false, std::nullopt, u"Email tone Formal, medium, in English"_s},
        {"emoji with a casual email", Phrase::reply,
         prefs([](P& p) { p.emoji = P::Emoji::sometimes; p.tones[P::Place::email] = P::Tone::casual; }),
         en.value(P::Tone::casual).second, true, std::nullopt, u"Email tone Casual, medium, in English"_s},
        {"summary by length, capitalised", Phrase::summary, prefs([](P& p) { p.length = P::Length::toThePoint; }),
         Playground::summaries().value(u"en"_s).at(0), false, std::nullopt,
         u"To the point, in English. Tone and sign off don\u2019t apply to a summary."_s},
        {"summary never signs nor smiles", Phrase::summary,
         prefs([&](P& p) { p.length = P::Length::detailed; p.aboutMe = ilse; p.emoji = P::Emoji::sometimes; }),
         Playground::summaries().value(u"en"_s).at(2), false, std::nullopt,
         u"Detailed, in English. Tone and sign off don\u2019t apply to a summary."_s},
        {"translation ignores everything", Phrase::translate,
         prefs([&](P& p) { p.aboutMe = ilse; p.emoji = P::Emoji::sometimes; p.replyLanguage = u"English"_s;
                           p.tones[P::Place::email] = P::Tone::warm; }),
         Playground::translation(), false, std::nullopt, u"You asked for Spanish, so Reply language steps aside."_s},
    };
    for (const Case& c : cases) {
        const Playground::Answer a = Playground::answer(c.phrase, TryMode::selected, c.p);
        EXPECT_EQ(a.text, c.text) << c.name;
        EXPECT_EQ(a.emoji, c.emoji) << c.name;
        EXPECT_EQ(a.sign, c.sign) << c.name;
        EXPECT_EQ(a.meta, c.meta) << c.name;
    }
}

TEST(Playground, WhereLinesAndTables)
{
    const struct {
        Phrase phrase;
        TryMode mode;
        const char16_t* where;
    } rows[] = {
        {Phrase::reply, TryMode::selected, u"Answer goes right after the selection"},
        {Phrase::summary, TryMode::nothing, u"Read the email on screen, wrote at your cursor"},
        {Phrase::translate, TryMode::selected, u"Replaced the selection"},
        {Phrase::translate, TryMode::nothing, u"Read the email on screen, wrote the translation at your cursor"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Playground::answer(row.phrase, row.mode, P::standard()).where_, QString::fromUtf16(row.where));
    for (const QString& code : {u"en"_s, u"es"_s}) {
        EXPECT_EQ(Playground::replies().value(code).size(), 4);
        EXPECT_EQ(Playground::summaries().value(code).size(), 3);
        EXPECT_TRUE(Playground::more().value(code).startsWith(u' '));
    }
}

TEST(Playground, UsesByPhrase)
{
    EXPECT_EQ(Playground::Uses::of(Phrase::reply), (Playground::Uses{true, true, true, true, true}));
    EXPECT_EQ(Playground::Uses::of(Phrase::summary), (Playground::Uses{false, true, true, false, false}));
    EXPECT_EQ(Playground::Uses::of(Phrase::translate), Playground::Uses{});
}

TEST(CommandTry, RawValues)
{
    EXPECT_EQ(CommandTry::phrase(u"summary"_s), Phrase::summary);
    EXPECT_EQ(CommandTry::tryMode(u"nothing"_s), TryMode::nothing);
    EXPECT_FALSE(CommandTry::phrase(u"Reply"_s));
    EXPECT_EQ(CommandTry::allPhrases(), (QList<Phrase>{Phrase::reply, Phrase::summary, Phrase::translate}));
    EXPECT_EQ(CommandTry::rawValue(TryMode::selected), u"selected"_s);
}

} // namespace
} // namespace tovik::test
