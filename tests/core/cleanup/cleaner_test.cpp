#include "core/cleanup/cleaner.h"
#include "core/cleanup/cleanup_error.h"
#include "core/cleanup/cleanup_prompt.h"
#include "core/concurrency/virtual_clock.h"

#include "scripted_provider.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tovik {
namespace {

using Path = Cleaner::Path;
using test::ScriptedProvider;

Cleaner::Input said(const QString& text, bool sentenceStart = true)
{
    Cleaner::Input input;
    input.transcript.text = text;
    input.sentenceStart = sentenceStart;
    return input;
}

QString wordsOf(int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(QStringLiteral("word"));
    return words.join(QLatin1Char(' '));
}

class CleanerTest : public testing::Test {
protected:
    // Starts clean() in the background; its race's two timers are scheduled once it returns.
    // The input goes with the fixture's cap.
    Task<Cleaner::Result> startClean(Cleaner::Input input, int callsBefore = 0)
    {
        input.cap = cap;
        auto task = Task<Cleaner::Result>::run([cleaner = cleaner, input] { return cleaner->clean(input); });
        EXPECT_TRUE(clock.waitForTimers(2));
        EXPECT_TRUE(provider->waitForCalls(callsBefore + 1));
        return task;
    }

    VirtualClock clock;
    ScopedClock scoped{clock};
    std::shared_ptr<ScriptedProvider> provider = std::make_shared<ScriptedProvider>();
    std::shared_ptr<Cleaner> cleaner = std::make_shared<Cleaner>(provider);
    std::optional<double> cap;
};

TEST_F(CleanerTest, PathsThatNeedNoModel)
{
    struct Row {
        const char* name;
        Cleaner::Input input;
        QString text;
        Path path;
    };
    auto none = said(QStringLiteral("  um so this stays exactly as said  "));
    none.style = DictationStyle::Choice{std::nullopt, DictationStyle::Cleanup::none};
    const Row rows[] = {
        {"blank", said(QStringLiteral(" \n\t ")), QString(), Path::empty},
        {"level none", none, QStringLiteral("um so this stays exactly as said"), Path::fastPath},
        {"short", said(QStringLiteral("um thanks")), QStringLiteral("Thanks"), Path::fastPath},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto result = cleaner->clean(row.input);
        EXPECT_EQ(result.text, row.text);
        EXPECT_EQ(result.path, row.path);
        EXPECT_EQ(result.error, std::nullopt);
        EXPECT_FALSE(result.hedged);
        EXPECT_EQ(cleaner->rulesOnly(row.input).path, row.path);
    }
    cleaner->speculate(none);
    EXPECT_EQ(provider->callCount(), 0);
}

TEST_F(CleanerTest, WithoutAProviderLocalRulesAnswer)
{
    Cleaner alone(nullptr);
    const auto input = said(QStringLiteral("um so we ship on friday."));
    alone.speculate(input);
    const auto result = alone.clean(input);
    EXPECT_EQ(result.path, Path::fallback);
    EXPECT_EQ(result.text, QStringLiteral("So we ship on friday."));
    EXPECT_EQ(result.error, QStringLiteral("No cleanup provider configured"));
    const auto rules = alone.rulesOnly(input);
    EXPECT_EQ(rules.path, Path::fallback);
    EXPECT_EQ(rules.error, std::nullopt);
}

TEST_F(CleanerTest, TheModelAnswersWithTheCleanupPrompt)
{
    cleaner->fastPathEnabled = false;
    auto input = said(QStringLiteral("hello"));
    auto task = startClean(input);
    const auto call = provider->call(0);
    EXPECT_EQ(call.system, CleanupPrompt::system());
    EXPECT_EQ(call.user, CleanupPrompt::user(QStringLiteral("hello"), input.transcript.words, std::nullopt, true, {}, std::nullopt));
    EXPECT_EQ(call.maxOutputTokens, 128);
    clock.advance(0.3);
    provider->answer(0, QStringLiteral("Visit example.com."));
    const auto result = task.await();
    EXPECT_EQ(result.path, Path::llm);
    EXPECT_EQ(result.text, QStringLiteral("Visit example.com."));
    EXPECT_EQ(result.llm, ScriptedProvider::output(QStringLiteral("Visit example.com.")));
    EXPECT_NEAR(result.seconds, 0.3, 1e-9);
    EXPECT_FALSE(result.hedged);
    // The loser of nothing: the one request is finished, and cancelling it changed nothing.
    EXPECT_TRUE(provider->call(0).token.isCancelled());
}

TEST_F(CleanerTest, AnAnswerThatIsABareAddressLosesItsPeriod)
{
    auto task = startClean(said(QStringLiteral("the docs are at docs dot example dot com")));
    provider->answer(0, QStringLiteral("docs.example.com."));
    EXPECT_EQ(task.await().text, QStringLiteral("docs.example.com"));
}

TEST_F(CleanerTest, UnderTheCapAnIdenticalHedgeGoesOutAfterSevenTenthsAndTheLoserIsCancelled)
{
    cap = 1.5;
    auto task = startClean(said(QStringLiteral("so the plan for today is simple")));
    clock.advance(0.69);
    EXPECT_EQ(provider->callCount(), 1);
    clock.advance(0.01);
    ASSERT_TRUE(provider->waitForCalls(2));
    EXPECT_EQ(provider->call(1).user, provider->call(0).user);
    EXPECT_EQ(provider->call(1).maxOutputTokens, provider->call(0).maxOutputTokens);

    provider->answer(1, QStringLiteral("So the plan for today is simple."));
    const auto result = task.await();
    EXPECT_EQ(result.path, Path::llm);
    EXPECT_TRUE(result.hedged);
    EXPECT_TRUE(provider->call(0).token.isCancelled());
}

TEST_F(CleanerTest, BothRequestsSeeTheDictationsTaskLocalValues)
{
    auto input = said(QStringLiteral("so the plan for today is simple"));
    input.cap = 1.5;
    auto task = Task<Cleaner::Result>::run([cleaner = cleaner, input] {
        return test::dictationLabel.withValue(QStringLiteral("dictation 7"), [&] { return cleaner->clean(input); });
    });
    ASSERT_TRUE(clock.waitForTimers(2));
    clock.advance(0.7); // the hedge starts on the clock's thread
    ASSERT_TRUE(provider->waitForCalls(2));
    EXPECT_EQ(provider->call(0).label, QStringLiteral("dictation 7"));
    EXPECT_EQ(provider->call(1).label, QStringLiteral("dictation 7"));
    provider->answer(0, QStringLiteral("So the plan for today is simple."));
    EXPECT_EQ(task.await().path, Path::llm);
}

TEST_F(CleanerTest, AFailedRequestFallsBackWithItsErrorText)
{
    auto task = startClean(said(QStringLiteral("so um what do we do now")));
    provider->fail(0, CleanupError::refused(QStringLiteral("no")));
    ASSERT_TRUE(provider->waitForCalls(2)); // the hedge starts at once
    provider->fail(1, CleanupError::empty());
    const auto result = task.await();
    EXPECT_EQ(result.path, Path::fallback);
    EXPECT_EQ(result.text, QStringLiteral("So what do we do now"));
    EXPECT_EQ(result.error, QStringLiteral("Model returned no text"));
    EXPECT_TRUE(result.hedged);
}

TEST_F(CleanerTest, DeadlinesFallBackWithTheirTexts)
{
    struct Row {
        const char* name;
        std::optional<double> cap;
        int words;
        double wait;
        Path path;
        QString error;
    };
    const Row rows[] = {
        {"capped", 1.5, 6, 1.5, Path::capped, QStringLiteral("LLM not back within the 1.5s cap")},
        {"uncapped", std::nullopt, 100, 6.0, Path::fallback, QStringLiteral("LLM exceeded 6.0s deadline")},
    };
    int calls = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        cap = row.cap;
        auto task = startClean(said(wordsOf(row.words)), calls);
        clock.advance(row.wait - 0.01);
        EXPECT_FALSE(task.isDone());
        clock.advance(0.01);
        const auto result = task.await();
        EXPECT_EQ(result.path, row.path);
        EXPECT_EQ(result.error, row.error);
        EXPECT_EQ(result.text, Cleaner::lightFormat(wordsOf(row.words), false));
        EXPECT_TRUE(result.hedged);
        calls = provider->callCount();
        clock.advance(10); // let this race's timers end
    }
}

TEST_F(CleanerTest, AFinishedSpeculationForTheSameInputAnswersAtOnce)
{
    auto input = said(QStringLiteral("let's meet at noon on friday"));
    cleaner->speculate(input);
    cleaner->speculate(input); // the same key starts nothing new
    ASSERT_TRUE(provider->waitForCalls(1));
    provider->answer(0, QStringLiteral("Let's meet at noon on Friday."));

    const auto result = cleaner->clean(input);
    EXPECT_EQ(result.path, Path::speculative);
    EXPECT_EQ(result.text, QStringLiteral("Let's meet at noon on Friday."));
    EXPECT_EQ(provider->callCount(), 1);
    EXPECT_DOUBLE_EQ(result.seconds, 0);
}

TEST_F(CleanerTest, ASpeculationUnderAnotherKeyIsCancelledAndNotUsed)
{
    cleaner->speculate(said(QStringLiteral("let's meet at noon on friday"), false));
    ASSERT_TRUE(provider->waitForCalls(1));
    auto task = startClean(said(QStringLiteral("let's meet at noon on friday")), 1);
    EXPECT_TRUE(provider->call(0).token.isCancelled());
    provider->answer(1, QStringLiteral("Let's meet at noon on Friday."));
    EXPECT_EQ(task.await().path, Path::llm);
}

TEST_F(CleanerTest, WhenTheHedgeBeatsTheSpeculationThePathIsLlm)
{
    cap = 1.5;
    auto input = said(QStringLiteral("let's meet at noon on friday"));
    cleaner->speculate(input);
    ASSERT_TRUE(provider->waitForCalls(1));
    auto task = startClean(input, 0);
    clock.advance(0.7);
    ASSERT_TRUE(provider->waitForCalls(2));
    provider->answer(1, QStringLiteral("Let's meet at noon on Friday."));
    EXPECT_EQ(task.await().path, Path::llm);
    EXPECT_TRUE(provider->call(0).token.isCancelled());
}

// A speculation the model leaves unanswered is hedged at the delay after it, while the key is
// still held; the cleanup that takes it over races the two and starts no third.
TEST_F(CleanerTest, AnUnansweredSpeculationIsHedgedAtItsDelayAndTheCleanupTakesBothOver)
{
    struct Row {
        const char* name;
        int winner; // the request that answers
        Path path;
    };
    const Row rows[] = {
        {"the speculation answers", 0, Path::speculative},
        {"its hedge answers", 1, Path::llm},
    };
    int calls = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto input = said(QStringLiteral("let's meet at noon on friday"));
        input.cap = 1.5;
        cleaner->speculate(input);
        ASSERT_TRUE(provider->waitForCalls(calls + 1));
        ASSERT_TRUE(clock.waitForTimers(1));
        clock.advance(0.69);
        EXPECT_EQ(provider->callCount(), calls + 1);
        clock.advance(0.01);
        ASSERT_TRUE(provider->waitForCalls(calls + 2)) << "no hedge while the key is held";
        EXPECT_EQ(provider->call(calls + 1).user, provider->call(calls).user);

        clock.advance(1.0); // the release comes late
        auto task = Task<Cleaner::Result>::run([cleaner = cleaner, input] { return cleaner->clean(input); });
        ASSERT_TRUE(clock.waitForTimers(2));
        clock.advance(0.0); // the race adds the hedge that left
        provider->answer(calls + row.winner, QStringLiteral("Let's meet at noon on Friday."));
        const auto result = task.await();
        EXPECT_EQ(result.path, row.path);
        EXPECT_TRUE(result.hedged);
        EXPECT_TRUE(provider->call(calls + 1 - row.winner).token.isCancelled()) << "the loser runs on";
        clock.advance(2.0);
        EXPECT_EQ(provider->callCount(), calls + 2) << "a third request";
        calls = provider->callCount();
    }
}

TEST_F(CleanerTest, OnlyTheNewestSpeculationIsHedgedAndClearingCancelsItsHedge)
{
    auto older = said(QStringLiteral("first partial text here"));
    auto newer = said(QStringLiteral("first partial text here and more"));
    older.cap = newer.cap = 1.5;
    cleaner->speculate(older);
    // The requests reach the provider from the pool: the older must be its first call.
    ASSERT_TRUE(provider->waitForCalls(1));
    clock.advance(0.3);
    cleaner->speculate(newer);
    ASSERT_TRUE(provider->waitForCalls(2));
    clock.advance(0.7);
    ASSERT_TRUE(provider->waitForCalls(3));
    EXPECT_EQ(provider->call(2).user, provider->call(1).user);
    clock.advance(2.0);
    EXPECT_EQ(provider->callCount(), 3) << "the outdated speculation was hedged";

    cleaner->clearSpeculation();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(provider->call(i).token.isCancelled()) << i;
}

TEST_F(CleanerTest, AnAnsweredSpeculationIsNotHedged)
{
    auto input = said(QStringLiteral("let's meet at noon on friday"));
    input.cap = 1.5;
    cleaner->speculate(input);
    ASSERT_TRUE(provider->waitForCalls(1));
    ASSERT_TRUE(clock.waitForTimers(1));
    provider->answer(0, QStringLiteral("Let's meet at noon on Friday."));
    // The answer reaches the speculation on the provider's thread; once it is in, the hedge's
    // timer is withdrawn, and only then may the clock pass the hedge's delay.
    ASSERT_TRUE(test::waitUntil([&] { return clock.pendingTimers() == 0; })) << "the answer left the hedge armed";
    clock.advance(2.0);
    EXPECT_EQ(provider->callCount(), 1);
    const auto result = cleaner->clean(input);
    EXPECT_EQ(result.path, Path::speculative);
    EXPECT_FALSE(result.hedged);
}

TEST_F(CleanerTest, ClearSpeculationCancelsEveryOne)
{
    cleaner->speculate(said(QStringLiteral("first partial text here")));
    cleaner->speculate(said(QStringLiteral("second partial text here")));
    ASSERT_TRUE(provider->waitForCalls(2));
    cleaner->clearSpeculation();
    EXPECT_TRUE(provider->call(0).token.isCancelled());
    EXPECT_TRUE(provider->call(1).token.isCancelled());
}

TEST(CleanerFormulas, DeadlinesHedgesAndBudgets)
{
    Cleaner cleaner(nullptr);
    struct Row {
        qint64 words;
        double deadline;
        double hedge;
    };
    for (const Row& row : {Row{25, 3.0, 1.2}, Row{26, 3.04, 1.21}, Row{125, 7.0, 2.2}}) {
        EXPECT_DOUBLE_EQ(cleaner.deadline(row.words), row.deadline);
        EXPECT_DOUBLE_EQ(cleaner.hedgeDelay(row.words), row.hedge);
        EXPECT_EQ(cleaner.effectiveDeadline(row.words), std::make_pair(row.deadline, false));
    }
    for (qint64 words : {1, 25, 500}) {
        EXPECT_EQ(cleaner.effectiveDeadline(words, 1.5), std::make_pair(1.5, true));
        EXPECT_DOUBLE_EQ(cleaner.hedgeDelay(words, 1.5), 0.7);
    }
    EXPECT_EQ(cleaner.effectiveDeadline(10, 0), std::make_pair(3.0, false));

    for (auto [words, budget] : {std::pair{21, 128}, {22, 130}, {2645, 7999}, {2646, 8000}})
        EXPECT_EQ(Cleaner::maxTokens(wordsOf(words)), budget) << words;
}

TEST(CleanerFormulas, LightFormat)
{
    struct Row {
        const char* text;
        bool casual;
        const char* formatted;
    };
    const Row rows[] = {
        {"sounds good.", true, "Sounds good"},
        {"sounds good.", false, "Sounds good."},
        {"wait for it...", true, "Wait for it..."},
        {"first line.\nsecond line.", true, "First line.\nsecond line."},
        {"\u00e9t\u00e9 chaud", false, "\u00c9t\u00e9 chaud"},
        {"  um ok new line next  ", false, "Ok\nnext"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Cleaner::lightFormat(QString::fromUtf8(row.text), row.casual), QString::fromUtf8(row.formatted))
            << row.text;
}

TEST(CleanerPath, StoredNames)
{
    const QStringList names = {u"fast"_s, u"llm"_s, u"speculative"_s, u"fallback"_s, u"capped"_s, u"empty"_s,
                               u"snippet"_s};
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(Cleaner::rawValue(Path(i)), names[i]);
        EXPECT_EQ(Cleaner::pathFromRaw(names[i]), Path(i));
    }
    EXPECT_EQ(Cleaner::pathFromRaw(QStringLiteral("fastPath")), std::nullopt);
    EXPECT_EQ(Cleaner::Result::snippet(QStringLiteral("Best, Ana")),
              (Cleaner::Result{QStringLiteral("Best, Ana"), Path::snippet, std::nullopt, std::nullopt, 0, false}));
}

} // namespace
} // namespace tovik
