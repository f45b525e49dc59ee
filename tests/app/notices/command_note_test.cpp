// The command note on a virtual clock: the Keep/Undo countdown, expiry, the hover pause,
// the two-stage hide and the plain card.
#include "app/notices/command_note.h"
#include "surfaces_fixture.h"
#include "ui/host/panels.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace tovik {
namespace {

using Content = CommandNoteModel::Content;

struct NoteFixture : test::SurfacesFixture {
    CommandNoteController notes{&screens};
};

TEST(CommandNote, KeepUndoCountsDownExpiresAndFades)
{
    NoteFixture f;
    EXPECT_FALSE(f.notes.isShowing());
    EXPECT_EQ(f.notes.model().content, Content{});
    int expired = 0;
    f.notes.onExpired = [&] { ++expired; };
    f.notes.show(Content::keepUndo(QStringLiteral("Made it shorter"), QStringLiteral("Say another change, or keep it."), false));
    f.advance(0.1);
    EXPECT_FALSE(f.notes.panel().clickThrough());
    const QRect g = f.notes.panel().geometry();
    EXPECT_EQ(g.bottom() + 1, 1040 - 14);
    EXPECT_NEAR(g.center().x(), 960, 1);
    EXPECT_GE(g.width(), 300 + 16);

    f.advance(5.85);
    EXPECT_EQ(expired, 0);
    f.advance(0.1);
    EXPECT_EQ(expired, 1);
    EXPECT_EQ(f.notes.model().content.detail, QStringLiteral("Kept."));
    EXPECT_EQ(f.notes.model().remaining, 0);
    f.advance(0.45);
    EXPECT_TRUE(f.notes.isShowing());
    f.advance(0.1);
    EXPECT_FALSE(f.notes.isShowing());
    EXPECT_TRUE(f.notes.panel().clickThrough());
    f.advance(0.3);
    EXPECT_EQ(f.notes.model().content.kind, Content::Kind::none);
    EXPECT_FALSE(f.notes.panel().isVisible());
    EXPECT_EQ(expired, 1);
}

TEST(CommandNote, HoverPausesAndUndoneCountsShorterWithItsTexts)
{
    NoteFixture f;
    f.notes.show(Content::keepUndo(QStringLiteral("T"), QStringLiteral("D"), false));
    f.advance(1);
    f.notes.model().hovering = true;
    f.advance(2);
    f.notes.model().hovering = false;
    f.advance(4.9);
    EXPECT_EQ(f.notes.model().content.detail, QStringLiteral("D"));
    f.advance(0.2);
    EXPECT_EQ(f.notes.model().content.detail, QStringLiteral("Kept."));

    f.notes.show(Content::keepUndo(QStringLiteral("Back to your words"), QStringLiteral("Your original is in place."), true));
    f.advance(3.55);
    EXPECT_EQ(f.notes.model().remaining > 0, true);
    f.advance(0.1);
    EXPECT_EQ(f.notes.model().remaining, 0);
    EXPECT_EQ(f.notes.model().content.detail, QStringLiteral("Your original is in place."));
}

// The hint shown under the pointer is shorter than the detail: the card keeps its size,
// so the Undo and Keep chips do not slide under a resting pointer.
TEST(CommandNote, TheChipsStayPutWhileThePointerRestsOnTheCard)
{
    NoteFixture f;
    f.notes.show(Content::keepUndo(QStringLiteral("Made it shorter"),
                                   QStringLiteral("Say another change, or keep it. Or say it again."), false));
    f.advance(0.5);
    // The right part of the card, where the chips are; the countdown is paused while hovered.
    const auto chips = [&] {
        const QImage image = f.notes.panel().grab().toImage();
        return image.copy(image.width() * 2 / 3, 0, image.width() / 3, image.height());
    };
    const QImage before = chips();
    f.notes.model().hovering = true;
    f.notes.model().publish();
    f.advance(0.5);
    EXPECT_TRUE(chips() == before);
}

TEST(CommandNote, HideAfterADelayAndShowInBetween)
{
    NoteFixture f;
    f.notes.show(Content::keepUndo(QStringLiteral("T"), QStringLiteral("D"), false));
    f.advance(1);
    f.notes.hide(1);
    const double stopped = f.notes.model().remaining;
    f.advance(0.95);
    EXPECT_TRUE(f.notes.isShowing());
    EXPECT_EQ(f.notes.model().remaining, stopped);
    f.advance(0.1);
    EXPECT_FALSE(f.notes.isShowing());
    // Shown again during the fade: it stays.
    f.notes.show(Content::plain(QStringLiteral("This is Command Mode"), QStringLiteral("Say what to do with your text. Esc cancels.")));
    f.advance(1);
    EXPECT_TRUE(f.notes.isShowing());
    EXPECT_TRUE(f.notes.panel().isVisible());
    EXPECT_TRUE(f.notes.panel().clickThrough()); // a plain card lets the mouse through
    f.advance(30);
    EXPECT_TRUE(f.notes.isShowing());           // no countdown
    // A second hide replaces the first.
    f.notes.hide(5);
    f.notes.hide(1);
    f.advance(1.05);
    EXPECT_FALSE(f.notes.isShowing());
}

TEST(CommandNote, ContentsCompareWithTheirUndoneFlag)
{
    EXPECT_NE(Content::keepUndo(QStringLiteral("a"), QStringLiteral("b"), false),
              Content::keepUndo(QStringLiteral("a"), QStringLiteral("b"), true));
    EXPECT_EQ(Content{}, Content{});
}

} // namespace
} // namespace tovik
