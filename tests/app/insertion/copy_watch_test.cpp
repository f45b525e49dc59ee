#include "insertion_fixture.h"

#include "core/log/log.h"

#include <QFile>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using platform::ClipboardItem;
using platform::KeyModifier;
using platform::KeyStroke;
using Kind = CommandSelection::Copy::Kind;
using Status = Inserter::CopyAnswer::Status;
using Verdict = ClipboardWatch::Verdict;
namespace Types = platform::ClipboardTypes;

QString logText()
{
    Log::flush();
    QFile file(Log::fileURL());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The front application answers the synthetic copy by writing `answer` after `delay`.
struct CopyFixture : InsertionFixture {
    CopyPresses presses;
    ClipboardItem user{{Types::plainText, QByteArrayLiteral("user's")}, {QStringLiteral("text/html"), QByteArrayLiteral("<i>u</i>")}};

    CopyFixture()
    {
        clipboard.foreignWrite({user});
        inserter->copyPresses = [this] { return presses; };
        inserter->postingCopy = [this](double at) { presses.tovikCopied(at); };
    }

    void answerAfter(double delay, QList<ClipboardItem> answer)
    {
        poster.setOnPost([this, delay, answer](const KeyStroke&) {
            clock.after(delay, [this, answer] { clipboard.foreignWrite(answer); });
        });
    }
};

TEST(CopyWatch, AnAnswerIsTakenAndTheUsersClipboardPutBack)
{
    CopyFixture f;
    f.answerAfter(0.3, {platform::textItem(QStringLiteral("selected words"))});
    const Inserter::CopyAnswer answer = f.run(f.inserter->copySelection(InsertionFixture::appPid));
    EXPECT_EQ(answer.copy, CommandSelection::Copy::ofText(QStringLiteral("selected words"), std::nullopt));
    EXPECT_EQ(answer.status, Status::sent);
    EXPECT_FALSE(answer.watch);
    EXPECT_EQ(f.clipboard.items(), QList<ClipboardItem>{f.user});
    EXPECT_EQ(f.poster.posted(), (QList<KeyStroke>{{54, KeyModifier::Control}}));
    EXPECT_EQ(f.presses.tovikCopiedAt, 1000.0);
}

TEST(CopyWatch, WaitsForTheModifiersToBeLetGo)
{
    CopyFixture f;
    const double start = f.clock.uptime();
    f.keyboard.setModifiersFn([&] {
        return f.clock.uptime() - start < 0.2 ? platform::KeyModifiers(KeyModifier::Control) : platform::KeyModifiers();
    });
    double postedAt = 0;
    f.poster.setOnPost([&](const KeyStroke&) { postedAt = f.clock.uptime(); });
    f.run(f.inserter->copySelection(InsertionFixture::appPid));
    EXPECT_NEAR(postedAt - start, 0.2, 0.021);

    f.keyboard.setModifiersFn([] { return platform::KeyModifiers(KeyModifier::Alt); });
    const double again = f.clock.uptime();
    f.run(f.inserter->copySelection(InsertionFixture::appPid));
    EXPECT_NEAR(postedAt - again, 0.6, 0.021) << "gives up waiting after 0.6 s";
}

TEST(CopyWatch, NothingIsPostedIntoAnotherApplication)
{
    CopyFixture f;
    const auto answer = f.run(f.inserter->copySelection(999));
    EXPECT_EQ(answer.copy.kind, Kind::unknown);
    EXPECT_EQ(answer.status, Status::notSent);
    EXPECT_TRUE(f.poster.posted().isEmpty());
    EXPECT_TRUE(logText().contains(QStringLiteral("Command Mode: another app came to the front, no ⌘C")));

    f.poster.setFailing(true);
    EXPECT_EQ(f.run(f.inserter->copySelection(InsertionFixture::appPid)).status, Status::notSent);
    EXPECT_TRUE(logText().contains(QStringLiteral("Command Mode: ⌘C couldn't be sent")));
}

TEST(CopyWatch, AnEmptyAnswerIsTheEmptyTextUnlessAPasswordWasSaved)
{
    CopyFixture f;
    f.answerAfter(0.2, {});
    auto answer = f.run(f.inserter->copySelection(InsertionFixture::appPid));
    EXPECT_EQ(answer.copy, CommandSelection::Copy::ofText(QString(), std::nullopt));

    CopyFixture concealed;
    concealed.clipboard.foreignWrite({{{Types::plainText, QByteArrayLiteral("pw")}, {Types::concealed, QByteArray()}}});
    concealed.answerAfter(0.2, {});
    answer = concealed.run(concealed.inserter->copySelection(InsertionFixture::appPid));
    EXPECT_EQ(answer.copy.kind, Kind::unknown);
    EXPECT_EQ(answer.status, Status::clipboardChanged);
    EXPECT_TRUE(logText().contains(QStringLiteral("left empty over a password")));
    EXPECT_TRUE(concealed.clipboard.items().isEmpty()) << "left as the writer left it";
}

TEST(CopyWatch, TheUsersOwnCopyIsSomeoneElse)
{
    CopyFixture f;
    f.poster.setOnPost([&](const KeyStroke&) {
        f.clock.after(0.1, [&] {
            f.presses.pressed(CopyPresses::Copy{std::nullopt, f.clock.uptime()});
            f.clipboard.foreignWriteText(QStringLiteral("user copy"));
        });
    });
    const auto answer = f.run(f.inserter->copySelection(InsertionFixture::appPid));
    EXPECT_EQ(answer.status, Status::clipboardChanged);
    EXPECT_EQ(f.clipboard.plainText(), QStringLiteral("user copy"));
    EXPECT_TRUE(logText().contains(QStringLiteral("not by the app's answer (1 write(s), a copy pressed)")));
}

TEST(CopyWatch, AnAnswerSettlesBeforeAClipboardManagerRewritesIt)
{
    CopyFixture f;
    f.poster.setOnPost([&](const KeyStroke&) {
        f.clock.after(0.2, [&] { f.clipboard.foreignWriteText(QStringLiteral("answer")); });
        f.clock.after(0.6, [&] { f.clipboard.foreignWriteText(QStringLiteral("answer (managed)")); });
    });
    const auto answer = f.run(f.inserter->copySelection(InsertionFixture::appPid));
    // The first write settles at 0.45 s, before the manager's: it is taken as the answer.
    EXPECT_EQ(answer.copy.text, QStringLiteral("answer"));
    EXPECT_EQ(answer.status, Status::sent);
}

void changeEvery(CopyFixture& f, double period, int times)
{
    f.poster.setOnPost([&f, period, times](const KeyStroke&) {
        for (int i = 1; i <= times; ++i)
            f.clock.after(period * i, [&f, i] { f.clipboard.foreignWriteText(QString::number(i)); });
    });
}

TEST(CopyWatch, AClipboardChangingAtEveryLookKeepsChanging)
{
    CopyFixture f;
    changeEvery(f, 0.025, 400);
    const auto answer = f.run(f.inserter->copySelection(InsertionFixture::appPid));
    EXPECT_EQ(answer.status, Status::clipboardChanged);
    EXPECT_NEAR(f.clock.uptime() - 1000.0, 1.5, 0.03);
    EXPECT_TRUE(logText().contains(QStringLiteral("Command Mode: the clipboard kept changing under ⌘C")));
    f.clock.advance(20);
    EXPECT_TRUE(logText().contains(QStringLiteral("Command Mode: the clipboard kept changing after ⌘C (")))
        << "closing gives up after 5 s";
}

TEST(CopyWatch, ALateAnswerIsPutBackWhenSettled)
{
    CopyFixture f;
    f.answerAfter(2.0, {platform::textItem(QStringLiteral("late"))});
    const auto answer = f.run(f.inserter->copySelection(InsertionFixture::appPid));
    EXPECT_EQ(answer.copy.kind, Kind::nothing);
    EXPECT_EQ(answer.status, Status::sent);
    ASSERT_TRUE(answer.watch);
    EXPECT_EQ(f.inserter->check(answer), Verdict::none);

    f.clock.advance(1.5);
    EXPECT_EQ(f.clipboard.plainText(), QStringLiteral("late"));
    // The write came after the answer wait, while this application was still in front.
    EXPECT_EQ(f.inserter->settle(answer), Verdict::answer);
    EXPECT_EQ(f.clipboard.items(), QList<ClipboardItem>{f.user});
    EXPECT_TRUE(logText().contains(QStringLiteral("Command Mode: ⌘C's answer came late, clipboard put back")));
    EXPECT_EQ(f.inserter->check(answer), Verdict::answer) << "the verdict stays";
}

TEST(CopyWatch, ALateEmptyWriteIsSomeoneElse)
{
    CopyFixture f;
    f.answerAfter(1.4, {});
    const auto answer = f.run(f.inserter->copySelection(InsertionFixture::appPid));
    f.clock.advance(1.0);
    EXPECT_EQ(f.inserter->settle(answer), Verdict::someoneElse);
    EXPECT_TRUE(logText().contains(QStringLiteral("Command Mode: the clipboard changed after ⌘C (1 write(s), left empty)")));
}

TEST(CopyWatch, OurOwnPasteIsNotAWriteAndItsKeptTextIsWhatComesBack)
{
    CopyFixture f;
    const auto answer = f.run(f.inserter->copySelection(InsertionFixture::appPid));
    ASSERT_EQ(answer.copy.kind, Kind::nothing);
    Inserter::Target target;
    target.verdict = Inserter::Target::Verdict::editable;
    target.pid = InsertionFixture::appPid;
    f.poster.setOnPost({});
    f.run(f.inserter->insert(QStringLiteral("placed"), target, true));
    EXPECT_EQ(answer.watch->state.writes.size(), 0);
    f.clipboard.foreignWriteText(QStringLiteral("late answer"));
    f.clock.advance(0.5);
    EXPECT_EQ(f.inserter->settle(answer), Verdict::answer);
    EXPECT_EQ(f.clipboard.plainText(), QStringLiteral("placed"));
}

TEST(CopyWatch, AnEditorsWholeLineCopyCarriesItsMark)
{
    CopyFixture f;
    f.answerAfter(0.1, {{{Types::plainText, QByteArrayLiteral("int x = 1;\n")},
                         {QStringLiteral("vscode-editor-data"), QByteArrayLiteral("{\"isFromEmptySelection\": true}")}}});
    const auto answer = f.run(f.inserter->copySelection(InsertionFixture::appPid));
    EXPECT_EQ(answer.copy, CommandSelection::Copy::ofText(QStringLiteral("int x = 1;\n"), true));
}

TEST(CopyWatch, TerminalsGetControlShiftC)
{
    CopyFixture f;
    f.workspace.setFrontmost(platform::RunningApp{InsertionFixture::appPid, QStringLiteral("konsole"), {}, {}});
    f.run(f.inserter->copySelection(InsertionFixture::appPid));
    ASSERT_EQ(f.poster.posted().size(), 1);
    EXPECT_EQ(f.poster.posted().first().modifiers, platform::KeyModifiers(KeyModifier::Control) | KeyModifier::Shift);
}

} // namespace
} // namespace tovik::test
