#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include "../support.h"
#include "ui/host/view_host.h"
#include "ui/layout/stack.h"
#include "ui/render/offscreen.h"
#include "ui/text/text_view.h"
#include "ui/view/selectable_text.h"

using namespace tovik::ui;
using namespace tovik::ui::test;

namespace {

const QString kLink = QStringLiteral("tovik.example/invite/abcdef123456");

// The text alone at the top-left of the window, in a frame of the given width.
View field(double width, const std::function<View(const QString&)>& text = [](const QString& t) { return SelectableText(t); })
{
    return HStack(VAlign::Center, 0, {text(kLink).lineLimit(1).truncationMode(TruncationMode::Tail).id(QStringLiteral("link")), Spacer()})
        .frame(width, 30)
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
}

QString copied(ViewHost& host)
{
    QGuiApplication::clipboard()->clear();
    host.key(Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text();
}

void drag(ViewHost& host, QPointF from, QPointF to)
{
    host.pointerPress(from);
    host.pointerMove((from + to) / 2);
    host.pointerMove(to);
    host.pointerRelease(to);
    host.renderNow();
}

} // namespace

TEST(SelectableText, ADragSelectsCharactersAndCtrlCCopiesThem)
{
    ViewHost host([] { return field(400); });
    host.resize(500, 100);
    host.renderNow();
    EXPECT_EQ(copied(host), QString()); // nothing selected: nothing copied

    const QRectF text = frameOf(host.placed(), QStringLiteral("link"));
    drag(host, {text.left() + 0.5, text.center().y()}, {text.center().x(), text.center().y()});
    const QString half = copied(host);
    EXPECT_FALSE(half.isEmpty());
    EXPECT_LT(half.size(), kLink.size());
    EXPECT_TRUE(kLink.startsWith(half)) << half.toStdString();

    host.pointerDoubleClick(text.center());
    host.renderNow();
    EXPECT_EQ(copied(host), kLink);
}

// A link cut with an ellipsis still copies whole: by a double click, Ctrl+A, or a drag that
// reaches the ellipsis.
TEST(SelectableText, ACutTextCopiesToItsEnd)
{
    ViewHost host([] { return field(120); });
    host.resize(500, 100);
    host.renderNow();
    const QRectF text = frameOf(host.placed(), QStringLiteral("link"));
    ASSERT_LE(text.width(), 120);

    host.pointerDoubleClick(text.center());
    host.renderNow();
    EXPECT_EQ(copied(host), kLink);

    drag(host, {text.left() + 0.5, text.center().y()}, {text.left() + 10, text.center().y()});
    EXPECT_NE(copied(host), kLink);
    drag(host, {text.left() + 0.5, text.center().y()}, {text.right() + 20, text.center().y()});
    EXPECT_EQ(copied(host), kLink);

    drag(host, {text.left() + 0.5, text.center().y()}, {text.left() + 10, text.center().y()});
    host.key(Qt::Key_A, Qt::ControlModifier);
    host.renderNow();
    EXPECT_EQ(copied(host), kLink);
}

TEST(SelectableText, RendersAsThePlainText)
{
    RenderOptions options;
    options.size = ProposedSize{500.0, 100.0};
    for (double width : {400.0, 120.0}) {
        const QImage selectable = renderImage(field(width).foregroundStyle(Color::black()), options);
        const QImage plain = renderImage(field(width, [](const QString& t) { return Text(t); }).foregroundStyle(Color::black()), options);
        EXPECT_EQ(selectable, plain) << width;
    }
}

// A wrapped text selects across its lines; of two texts on a page, the one holding the
// selection copies (the other's keys do not take Ctrl+C from it).
TEST(SelectableText, ADragSelectsAcrossLinesAndTheSelectedTextCopies)
{
    const QString said = QStringLiteral("Send the quarterly report to Dana before Friday and copy the whole team on it.");
    ViewHost host([said] {
        return VStack(HAlign::Leading, 20,
                      {SelectableText(said).frame(150, 120, Alignment::topLeading()).id(QStringLiteral("said")),
                       SelectableText(QStringLiteral("Another text")).id(QStringLiteral("other"))})
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
    });
    host.resize(500, 300);
    host.renderNow();
    const QRectF text = frameOf(host.placed(), QStringLiteral("said"));
    // From the start of the first line to the middle of the second.
    drag(host, {text.left() + 0.5, text.top() + 4}, {text.left() + 60, text.top() + 26});
    const QString part = copied(host);
    EXPECT_TRUE(said.startsWith(part)) << part.toStdString();
    EXPECT_GT(part.size(), QStringLiteral("Send the quarterly").size()) << part.toStdString();
    EXPECT_LT(part.size(), said.size());
    host.pointerDoubleClick(text.center());
    host.renderNow();
    EXPECT_EQ(copied(host), said);
}
