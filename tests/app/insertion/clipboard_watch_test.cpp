#include "app/insertion/clipboard_ledger.h"
#include "app/insertion/clipboard_watch.h"
#include "app/insertion/editor_copy.h"
#include "app/insertion/screen_text.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

TEST(ClipboardLedger, RecordsTheCountsAfterTheFirstAndKeepsTheLast256)
{
    ClipboardLedger ledger;
    ledger.wrote(10, 12);
    EXPECT_EQ(ledger.counts, (QList<qint64>{11, 12}));
    ledger.wrote(12, 12);
    EXPECT_EQ(ledger.counts.size(), 2);
    for (qint64 i = 100; i < 400; ++i)
        ledger.wrote(i, i + 1);
    EXPECT_EQ(ledger.counts.size(), 256);
    EXPECT_FALSE(ledger.isOwn(144));
    EXPECT_TRUE(ledger.isOwn(145));
    EXPECT_TRUE(ledger.isOwn(400));
}

TEST(CopyPresses, EchoesAreCopiesNearTheProgramsOwn)
{
    CopyPresses presses;
    EXPECT_TRUE(presses.pressed(CopyPresses::Copy{std::nullopt, 5.0})) << "no copy of ours yet";
    presses.tovikCopied(10.0);
    EXPECT_TRUE(presses.isEcho(CopyPresses::Copy{10.03, 99.0}));
    EXPECT_FALSE(presses.isEcho(CopyPresses::Copy{9.98, 10.0})) << "happened before our copy";
    EXPECT_FALSE(presses.isEcho(CopyPresses::Copy{std::nullopt, 10.05}));
    EXPECT_FALSE(presses.isEcho(CopyPresses::Cut{}));
    EXPECT_FALSE(presses.pressed(CopyPresses::Copy{10.01, 10.01}));
    EXPECT_EQ(presses.count, 1);
    EXPECT_EQ(presses.echoes, 1);
}

ClipboardWatch watchSentAt(double at, bool concealed = false)
{
    return ClipboardWatch(10, 7, 7, CopyPresses(), concealed, at);
}

const auto notOwn = [](qint64) { return false; };

TEST(ClipboardWatch, OwnChangesAreNoWrites)
{
    auto watch = watchSentAt(0);
    watch.look(12, 7, [] { return false; }, 0.1, [](qint64) { return true; });
    EXPECT_TRUE(watch.writes.isEmpty());
    EXPECT_FALSE(watch.showsForeignWrite);
    EXPECT_EQ(watch.verdict(CopyPresses()), ClipboardWatch::Verdict::none);
}

TEST(ClipboardWatch, ChangesWithinAQuarterSecondAreOneWrite)
{
    auto watch = watchSentAt(0);
    watch.look(11, 7, [] { return false; }, 0.2, notOwn);
    watch.look(12, 7, [] { return false; }, 0.3, notOwn);
    EXPECT_EQ(watch.writes.size(), 1);
    EXPECT_EQ(watch.verdict(CopyPresses()), ClipboardWatch::Verdict::answer);
    watch.look(13, 7, [] { return false; }, 0.6, notOwn);
    EXPECT_EQ(watch.writes.size(), 2);
    EXPECT_EQ(watch.verdict(CopyPresses()), ClipboardWatch::Verdict::someoneElse);
}

TEST(ClipboardWatch, AttributionUsesTheFrontAppAtSendingWithinTheWait)
{
    auto early = watchSentAt(0);
    early.look(11, 99, [] { return false; }, 0.5, notOwn);
    EXPECT_TRUE(early.writes.first().fromApp);
    auto late = watchSentAt(0);
    late.look(11, 99, [] { return false; }, 1.2, notOwn);
    EXPECT_FALSE(late.writes.first().inWait);
    EXPECT_FALSE(late.writes.first().fromApp);
}

TEST(ClipboardWatch, EmptyAnswersAndTheirRefill)
{
    bool empty = true;
    auto watch = watchSentAt(0);
    watch.look(11, 7, [&] { return empty; }, 0.2, notOwn);
    EXPECT_EQ(watch.verdict(CopyPresses()), ClipboardWatch::Verdict::answer);
    auto concealed = watchSentAt(0, true);
    concealed.look(11, 7, [&] { return empty; }, 0.2, notOwn);
    EXPECT_EQ(concealed.verdict(CopyPresses()), ClipboardWatch::Verdict::someoneElse);

    empty = false;
    watch.look(11, 7, [&] { return empty; }, 0.3, notOwn);
    EXPECT_FALSE(watch.writes.first().empty) << "filled without a new change count";

    CopyPresses pressed;
    pressed.count = 1;
    EXPECT_EQ(watch.verdict(pressed), ClipboardWatch::Verdict::someoneElse);
}

TEST(ClipboardWatch, HoldsNothingAndConcealed)
{
    const auto text = [](std::optional<QString> value) { return [value] { return value; }; };
    EXPECT_TRUE(ClipboardWatch::holdsNothing({QStringLiteral("org.nspasteboard.TransientType")}, text(QStringLiteral("x"))));
    EXPECT_TRUE(ClipboardWatch::holdsNothing({QStringLiteral("text/plain")}, text(QString())));
    EXPECT_FALSE(ClipboardWatch::holdsNothing({QStringLiteral("text/plain")}, text(QStringLiteral("x"))));
    EXPECT_FALSE(ClipboardWatch::holdsNothing({QStringLiteral("image/png")}, text(std::nullopt)));
    EXPECT_TRUE(ClipboardWatch::concealed({QStringLiteral("text/plain"), QStringLiteral("x-kde-passwordManagerHint")}));
    EXPECT_TRUE(ClipboardWatch::concealed({QStringLiteral("de.petermaurer.TransientPasteboardType")}));
    EXPECT_FALSE(ClipboardWatch::concealed({QStringLiteral("org.nspasteboard.source")}));
}

TEST(EditorCopy, ReadsTheFlagFromUtf8OrUtf16)
{
    EXPECT_EQ(EditorCopy::fromEmptySelection(QByteArrayLiteral("{\"isFromEmptySelection\" : true}")), true);
    EXPECT_EQ(EditorCopy::fromEmptySelection(QByteArrayLiteral("{\"mode\":\"ts\"}")), std::nullopt);
    const QString utf16 = QStringLiteral("{\"isFromEmptySelection\":false}");
    const QByteArray bytes(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2);
    EXPECT_EQ(EditorCopy::fromEmptySelection(bytes), false);
}

TEST(ScreenText, CollapsesDropsRepeatsAndCaps)
{
    const auto text = CommandRequest::screenText(
        {QStringLiteral("Inbox"), QStringLiteral("Inbox"), QStringLiteral("x"), QStringLiteral("•"),
         QStringLiteral("  Hello \t  world ")},
        100);
    EXPECT_EQ(text, QStringLiteral("Inbox\nx\nHello world"));
    EXPECT_EQ(CommandRequest::screenText({QStringLiteral(" "), QStringLiteral("-")}, 10), std::nullopt);
    EXPECT_EQ(CommandRequest::capped(QStringLiteral(" one two  three "), 2), QStringLiteral("one two \u2026"));
    EXPECT_EQ(CommandRequest::capped(QStringLiteral("one two"), 2), QStringLiteral("one two"));
    EXPECT_EQ(CommandRequest::wordCount(QStringLiteral(" a\nb\u00a0c ")), 3);
}

} // namespace
} // namespace tovik
