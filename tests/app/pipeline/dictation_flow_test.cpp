// The decisions of a dictation's processing, without a dictation: what becomes of the take,
// which engines hear it in which order, which cleanup, and how the text goes in.
#include "app/pipeline/dictation_flow.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tovik {
namespace {

using namespace DictationFlow;

// A question the flow must not ask: it fails the test when asked.
std::function<bool()> notAsked(const char* what)
{
    return [what] {
        ADD_FAILURE() << what << " was asked";
        return false;
    };
}

TEST(DictationFlow, TheTakeAndItsAudio)
{
    EXPECT_EQ(take(false, true), Take::none);
    EXPECT_EQ(take(true, true), Take::command);
    EXPECT_EQ(take(true, false), Take::dictation);

    // The audio stays off the disk for a capture (without asking about the field) and for
    // a password field.
    EXPECT_FALSE(keepsAudio(true, notAsked("the field")));
    EXPECT_FALSE(keepsAudio(false, [] { return true; }));
    EXPECT_TRUE(keepsAudio(false, [] { return false; }));

    VAD::Detection detection;
    EXPECT_EQ(speech(detection), Speech::none);
    detection.segments.append(VAD::Segment{});
    EXPECT_EQ(speech(detection), Speech::heard);
    detection.reading.tier = VAD::Tier::quiet;
    EXPECT_EQ(speech(detection), Speech::quiet);
}

TEST(DictationFlow, TheEnginesAreTriedInOrderAndACommandNeverFallsBackToTheDevice)
{
    struct Case {
        const char* name;
        bool streaming;
        bool command;
        std::vector<Engine> tried;
    };
    const Case cases[] = {
        {"a streamed dictation", true, false, {Engine::stream, Engine::recovery, Engine::onDevice}},
        {"a dictation without a stream", false, false, {Engine::recovery, Engine::onDevice}},
        {"a streamed command", true, true, {Engine::stream, Engine::recovery}},
        {"a command without a stream", false, true, {Engine::recovery}},
    };
    for (const Case& c : cases) {
        std::vector<Engine> tried;
        for (Engine e = firstEngine(c.streaming); e != Engine::none && tried.size() < 5; e = fallBack(e, c.command))
            tried.push_back(e);
        EXPECT_EQ(tried, c.tried) << c.name;
    }
}

TEST(DictationFlow, OneCleanupAndWhereItsTextGoes)
{
    EXPECT_EQ(cleanup(true, true), Cleanup::snippet); // a snippet said whole wins offline too
    EXPECT_EQ(cleanup(false, true), Cleanup::rules);
    EXPECT_EQ(cleanup(false, false), Cleanup::cleaner);

    using Path = Cleaner::Path;
    struct CaseRow {
        Path path;
        bool adjusts;
    };
    const CaseRow paths[] = {{Path::fastPath, true}, {Path::fallback, true}, {Path::capped, true},   {Path::llm, false},
                             {Path::speculative, false}, {Path::snippet, false}, {Path::empty, false}};
    for (const CaseRow& c : paths)
        EXPECT_EQ(adjustsCase(c.path), c.adjusts) << Cleaner::rawValue(c.path).toStdString();

    EXPECT_EQ(cleaned(true, true), Road::capture); // a capture takes even an empty text
    EXPECT_EQ(cleaned(false, true), Road::empty);
    EXPECT_EQ(cleaned(false, false), Road::inserted);
}

TEST(DictationFlow, TheCommandHintAsksTheFieldLastAndCopiesOnlyInTheSameProcess)
{
    const HintFacts all{.commandMode = true,
                        .soundsLikeCommand = true,
                        .startKnown = true,
                        .startSecure = [] { return false; },
                        .noticeAllowed = true};
    EXPECT_TRUE(hints(all));
    struct Case {
        const char* name;
        HintFacts facts;
    };
    const Case without[] = {
        {"a whole snippet", {.wholeMatch = true, .commandMode = true, .soundsLikeCommand = true, .startKnown = true,
                             .startSecure = notAsked("the field"), .noticeAllowed = true}},
        {"command mode off", {.soundsLikeCommand = true, .startKnown = true, .startSecure = notAsked("the field"), .noticeAllowed = true}},
        {"no command sound", {.commandMode = true, .startKnown = true, .startSecure = notAsked("the field"), .noticeAllowed = true}},
        {"no key-down focus", {.commandMode = true, .soundsLikeCommand = true, .startSecure = notAsked("the field"), .noticeAllowed = true}},
        {"a password field", {.commandMode = true, .soundsLikeCommand = true, .startKnown = true, .startSecure = [] { return true; },
                              .noticeAllowed = true}},
        {"the notice's cap", {.commandMode = true, .soundsLikeCommand = true, .startKnown = true, .startSecure = [] { return false; }}},
    };
    for (const Case& c : without)
        EXPECT_FALSE(hints(c.facts)) << c.name;

    EXPECT_EQ(hint({.selected = true, .samePlace = false, .shouldCopy = notAsked("the copy")}), Hint::offer);
    EXPECT_EQ(hint({.selected = false, .samePlace = false, .shouldCopy = notAsked("the copy")}), Hint::none);
    EXPECT_EQ(hint({.selected = false, .samePlace = true, .shouldCopy = [] { return true; }}), Hint::copy);
    EXPECT_EQ(hint({.selected = false, .samePlace = true, .shouldCopy = [] { return false; }}), Hint::none);

    using Kind = CommandSelection::Decision::Kind;
    const CommandSelection::Decision rewrite{Kind::rewrite, QStringLiteral("there")};
    EXPECT_EQ(copiedSelection(ClipboardWatch::Verdict::none, rewrite), QStringLiteral("there"));
    EXPECT_EQ(copiedSelection(ClipboardWatch::Verdict::someoneElse, rewrite), std::nullopt);
    EXPECT_EQ(copiedSelection(ClipboardWatch::Verdict::answer, rewrite), std::nullopt);
    EXPECT_EQ(copiedSelection(ClipboardWatch::Verdict::none, {Kind::write, {}}), std::nullopt);
}

TEST(DictationFlow, TheInsertionAndWhatItCameTo)
{
    EXPECT_EQ(insertion(true, true), Insertion::held); // held in a terminal, answered or not
    EXPECT_EQ(insertion(false, true), Insertion::afterAnswer);
    EXPECT_EQ(insertion(false, false), Insertion::now);

    using Mode = Inserter::Mode;
    struct Case {
        const char* name;
        Mode mode;
        bool secure;
        std::function<bool()> keptOffClipboard;
        Outcome outcome;
    };
    const Case cases[] = {
        {"pasted", Mode::pasted, true, notAsked("the clipboard"), {.mode = Mode::pasted}},
        {"unverified", Mode::pastedUnverified, false, notAsked("the clipboard"), {.mode = Mode::pastedUnverified}},
        {"failed: copied", Mode::failed, false, [] { return false; }, {.mode = Mode::copied, .copy = true}},
        {"failed in a password field", Mode::failed, true, notAsked("the clipboard"), {.mode = Mode::failed, .refused = true}},
        {"failed, kept off", Mode::failed, false, [] { return true; }, {.mode = Mode::failed, .keptOff = true}},
    };
    for (const Case& c : cases) {
        const Outcome got = outcome(c.mode, c.secure, c.keptOffClipboard);
        EXPECT_EQ(got.mode, c.outcome.mode) << c.name;
        EXPECT_EQ(got.refused, c.outcome.refused) << c.name;
        EXPECT_EQ(got.keptOff, c.outcome.keptOff) << c.name;
        EXPECT_EQ(got.copy, c.outcome.copy) << c.name;
    }
}

TEST(DictationFlow, TheWordAfterTheInsertion)
{
    using Mode = Inserter::Mode;
    const auto yes = [] { return true; };
    const auto no = [] { return false; };
    struct Case {
        const char* name;
        WordFacts facts;
        Word word;
    };
    // clang-format off
    const Case cases[] = {
        {"refused", {{Mode::failed, true}, false, notAsked("clipboard"), notAsked("reach"), notAsked("trust")}, Word::passwordRefused},
        {"pasted", {{Mode::pasted}, false, notAsked("clipboard"), notAsked("reach"), notAsked("trust")}, Word::inserted},
        {"pasted, said already", {{Mode::pasted}, true, notAsked("clipboard"), notAsked("reach"), notAsked("trust")}, Word::none},
        {"unverified, not on the clipboard", {{Mode::pastedUnverified}, false, no, notAsked("reach"), notAsked("trust")}, Word::unconfirmed},
        {"unverified, on the clipboard", {{Mode::pastedUnverified}, false, yes, yes, yes}, Word::copied},
        {"kept off", {{Mode::failed, false, true}, false, notAsked("clipboard"), notAsked("reach"), notAsked("trust")}, Word::keptInHistory},
        {"a clipboard nobody reads", {{Mode::copied}, false, notAsked("clipboard"), no, notAsked("trust")}, Word::keptInHistory},
        {"copied", {{Mode::copied}, false, notAsked("clipboard"), yes, yes}, Word::copied},
        {"copied without accessibility", {{Mode::copied}, false, notAsked("clipboard"), yes, no}, Word::accessibilityOff},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(word(c.facts), c.word) << c.name;

    const CorrectionFacts watched{.pasted = true, .noticeCorrections = true, .contextAwareness = true, .element = true, .stored = true};
    EXPECT_TRUE(watchesCorrections(watched));
    for (bool CorrectionFacts::*flag : {&CorrectionFacts::pasted, &CorrectionFacts::noticeCorrections,
                                        &CorrectionFacts::contextAwareness, &CorrectionFacts::element, &CorrectionFacts::stored}) {
        CorrectionFacts facts = watched;
        facts.*flag = false;
        EXPECT_FALSE(watchesCorrections(facts));
    }
    CorrectionFacts secure = watched;
    secure.secure = true;
    EXPECT_FALSE(watchesCorrections(secure));
}

} // namespace
} // namespace tovik
