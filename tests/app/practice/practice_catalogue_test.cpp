#include "app/practice/first_run.h"
#include "app/practice/practice_lesson.h"
#include "app/practice/practice_run.h"
#include "app/practice/practice_scenario.h"
#include "core/settings/tovik_settings.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using namespace PracticeLessons;

TEST(PracticeCatalogue, EachLessonCarriesItsTextsAndTheTargetStandsInItsStartingText)
{
    struct Row {
        PracticeLesson lesson;
        QString start;
        std::optional<QString> target;
        std::optional<QString> phrase;
    };
    const QString deck = QStringLiteral("Send me the deck by Friday.");
    // clang-format off
    const Row rows[] = {
        {PracticeLesson::dictate,    {},   std::nullopt, std::nullopt},
        {PracticeLesson::ask,        QStringLiteral("Good quarter. EBITDA was up 12%, so we can hire two more engineers in spring."),
                                           QStringLiteral("EBITDA"), QStringLiteral("what does this mean")},
        {PracticeLesson::write,      {},   std::nullopt, QStringLiteral("thank ") + People::friendName + QStringLiteral(" for the flowers")},
        {PracticeLesson::again,      deck, deck,         QStringLiteral("make it warmer")},
        {PracticeLesson::undo,       deck, deck,         QStringLiteral("make it warmer")},
        {PracticeLesson::saved,      QStringLiteral("we shipped command mode today, took three months, small team, lots of coffee"),
                                           QStringLiteral("we shipped command mode today, took three months, small team, lots of coffee"),
                                           QStringLiteral("LinkedIn post")},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(rawValue(r.lesson).toStdString());
        EXPECT_EQ(startingText(r.lesson), r.start);
        EXPECT_EQ(target(r.lesson), r.target);
        EXPECT_EQ(spokenPhrase(r.lesson), r.phrase);
    }
    // The cold e-mail greets the person on its To line; its target is one line of it.
    const QString email = startingText(PracticeLesson::rewrite);
    EXPECT_EQ(email.split(u'\n').size(), 6);
    EXPECT_TRUE(email.startsWith(People::colleagueB + u','));
    EXPECT_TRUE(email.contains(*target(PracticeLesson::rewrite)));
    const PracticeChrome rewriteChrome = chrome(PracticeLesson::rewrite);
    const auto* mail = std::get_if<PracticeChrome::Mail>(&rewriteChrome.kind);
    ASSERT_TRUE(mail);
    EXPECT_TRUE(mail->to.startsWith(People::colleagueB));
    EXPECT_EQ(chrome(PracticeLesson::again), chrome(PracticeLesson::undo));
    EXPECT_EQ(std::get<PracticeChrome::Mail>(chrome(PracticeLesson::ask).kind).to, QStringLiteral("Team"));
    for (PracticeLesson lesson : allCases())
        EXPECT_FALSE(doneLine(lesson).isEmpty());
}

TEST(PracticeCatalogue, TheInstructionFollowsTheLessonAndItsChanges)
{
    TovikSettings::defaults().removePersistentDomain();
    const QString key = keyLabel();
    struct Row {
        PracticeLesson lesson;
        bool note;
        QString lead;
        QStringList keys;
        QString tail;
    };
    const QString control = QStringLiteral("control");
    // clang-format off
    const Row rows[] = {
        {PracticeLesson::dictate,   false, QStringLiteral("Click in the reply, hold"), {key}, QStringLiteral("and say something back.")},
        {PracticeLesson::handsFree, false, QStringLiteral("Click in the email, press"), {key}, QStringLiteral("twice and talk. Once more to stop.")},
        {PracticeLesson::readScreen, false, QStringLiteral("Click in the reply, hold"), {key, control}, QStringLiteral("and say “reply politely”")},
        {PracticeLesson::rewrite,   false, QStringLiteral("With it selected, hold"), {key, control}, QStringLiteral("and say “make it warmer”")},
        {PracticeLesson::saved,     false, QStringLiteral("It’s selected. Hold"), {key, control}, QStringLiteral("and say “LinkedIn post”")},
        {PracticeLesson::again,     false, QStringLiteral("It’s selected. Hold"), {key, control}, QStringLiteral("and say “make it warmer”")},
        {PracticeLesson::again,     true,  QStringLiteral("Now hold"), {key, control}, QStringLiteral("again and say “shorter”")},
        {PracticeLesson::undo,      true,  QStringLiteral("Now click Undo. Your words come back."), {}, QString()},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(rawValue(r.lesson).toStdString());
        PracticeScenario preset;
        if (r.note)
            preset.note = QStringLiteral("Changed");
        const PracticeRun run(r.lesson, nullptr, preset);
        const PracticeInstructionSpec spec = run.instruction();
        EXPECT_EQ(spec.lead, r.lead);
        EXPECT_EQ(spec.keys, r.keys);
        EXPECT_EQ(spec.tail, r.tail);
    }
}

TEST(FirstRunCard, TryItNowClosesTheCardForGoodAndOpensTheFirstInstalledOrSaysNothingOpened)
{
    TovikSettings::defaults().removePersistentDomain();
    struct Case {
        FirstRunUse use;
        QStringList installed;
        bool browserWorks;
        QString opened; // a desktop file, a link, or nothing
    };
    // clang-format off
    const Case cases[] = {
        {FirstRunUse::message, {QStringLiteral("slack"), QStringLiteral("whatsapp-for-linux")}, true, QStringLiteral("whatsapp-for-linux")},
        {FirstRunUse::message, {},                                        true,  QString()},
        {FirstRunUse::email,   {},                                        true,  QStringLiteral("mailto:")},
        {FirstRunUse::email,   {},                                        false, QString()},
        {FirstRunUse::ai,      {},                                        true,  QStringLiteral("https://claude.ai/new")},
        {FirstRunUse::command, {QStringLiteral("org.xfce.mousepad")},     true,  QStringLiteral("org.xfce.mousepad")},
        {FirstRunUse::command, {QStringLiteral("mousepad"), QStringLiteral("gnote")}, true, QStringLiteral("gnote")},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(FirstRunUses::rawValue(c.use).toStdString());
        FirstRun first;
        QString opened;
        QString said;
        first.desktop.find = [&](const QString& id) -> std::optional<QString> {
            return c.installed.contains(id) ? std::optional<QString>(id) : std::nullopt;
        };
        first.desktop.launch = [&](const QString& path) {
            opened = path;
            return true;
        };
        first.desktop.open = [&](const QUrl& url) {
            if (c.browserWorks)
                opened = url.toString();
            return c.browserWorks;
        };
        first.onNothingOpened = [&](const QString& text) { said = text; };
        TovikSettings::defaults().setBool(QStringLiteral("firstRunModalPending"), true);
        first.setOpen(true);
        first.tryIt(c.use);
        EXPECT_FALSE(first.open());
        EXPECT_FALSE(TovikSettings::defaults().boolean(QStringLiteral("firstRunModalPending")));
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(said.isEmpty(), !c.opened.isEmpty()) << said.toStdString();
    }
    EXPECT_EQ(FirstRunUses::fromRawValue(QStringLiteral("Draft an email")), FirstRunUse::email);
    EXPECT_EQ(FirstRunUses::fromRawValue(QStringLiteral("draft an email")), std::nullopt);
}

TEST(FirstRunCard, TheFilmLandsItsTextJustAfterThreePointSixSecondsOfEachLoop)
{
    // clang-format off
    const std::pair<double, bool> cases[] = {{3.6, false}, {3.61, true}, {4.2, true}, {10.0, false}, {-1.0, false}, {12.0, true}};
    // clang-format on
    for (const auto& [elapsed, landed] : cases)
        EXPECT_EQ(FirstRunFilm::landed(FirstRunFilm::phaseTime(elapsed)), landed) << elapsed;
}

} // namespace
} // namespace tovik::test
