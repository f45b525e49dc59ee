#include <gtest/gtest.h>

#include "../support.h"
#include "ui/host/view_host.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

using namespace tovik::ui;
using namespace tovik::ui::test;

namespace {

// Modifiers and a style as application code writes them, outside the kit.
struct Chip {
    double inset = 6;
    View body(View content) const { return content.padding(inset).background(ColorView(Color::white())); }
};

struct Tagged {
    QString name;
    QStringList* log;
    View body(const ButtonConfiguration& b) const
    {
        log->append(name + (b.isPressed ? u"+"_qs : u"-"_qs));
        return b.label.scaleEffect(b.isPressed ? 0.5 : 1);
    }
};

// A modifier with state of its own (a hover flag), as hover rows keep.
struct HoverLit {
    View body(View content) const
    {
        return WithState<bool>(false, [content](Binding<bool> hovered) {
            return content.background(ColorView(hovered() ? Color::white() : Color::black()))
                .onHover([hovered](bool inside) { hovered.set(inside); });
        });
    }
};

View box(const QString& id) { return ColorView(Color::black()).frame(20, 10).id(id); }

QSizeF sizeOf(const View& v)
{
    Runtime rt;
    return rootSize(v, ProposedSize::unspecified(), rt, Environment{});
}

} // namespace

TEST(Extension, ModifiersChainInOrderWithTheKitsOwn)
{
    EXPECT_EQ(sizeOf(box(u"a"_qs).modifier(Chip{})), QSizeF(32, 22));
    EXPECT_EQ(sizeOf(box(u"a"_qs).modifier(Chip{.inset = 1}).padding(4).modifier(Chip{2})), QSizeF(34, 24));
    EXPECT_EQ(sizeOf(box(u"a"_qs).frame(40, 40).modifier(Chip{0}).frame(10, 10)), QSizeF(10, 10));
}

TEST(Extension, ButtonStylesDrawEveryButtonInsideTheInnermostWins)
{
    QStringList log;
    int runs = 0;
    ViewHost host([&] {
        return VStack(HAlign::Center, 0,
                      {
                          Button([&] { ++runs; }, box(u"outer"_qs)),
                          VStack({Button([&] { ++runs; }, box(u"inner"_qs))}).buttonStyle(Tagged{u"inner"_qs, &log}),
                          Button([&] { ++runs; }, box(u"plain"_qs)).buttonStyle(Tagged{u"never"_qs, &log}).id(u"unstyled"_qs),
                      })
            .buttonStyle(Tagged{u"outer"_qs, &log});
    });
    host.resize(100, 100);
    host.renderNow();
    EXPECT_TRUE(log.contains(u"outer-"_qs));
    EXPECT_TRUE(log.contains(u"inner-"_qs));
    EXPECT_TRUE(log.contains(u"never-"_qs)) << "a style set on a button itself draws that button";

    // Pressing the inner button shows its label through its own style, pressed.
    const QRectF inner = frameOf(host.placed(), u"inner"_qs);
    log.clear();
    host.pointerPress(inner.center());
    host.renderNow();
    EXPECT_TRUE(log.contains(u"inner+"_qs));
    EXPECT_FALSE(log.contains(u"outer+"_qs));
    EXPECT_NEAR(frameOf(host.placed(), u"inner"_qs).width(), 20, 0.01) << "layout keeps the unscaled size";
    host.pointerRelease(inner.center());
    EXPECT_EQ(runs, 1);
}

TEST(Extension, WithoutAStyleAButtonShowsItsLabelAsItIs)
{
    const QImage plain = renderImage(box(u"a"_qs), {.scale = 1});
    const QImage button = renderImage(Button([] {}, box(u"a"_qs)), {.scale = 1});
    EXPECT_EQ(plain, button);
}

TEST(Extension, AModifierWithStateKeepsItForEachViewItModifies)
{
    ViewHost host([] {
        return HStack(VAlign::Center, 0,
                      {ColorView(Color::clear()).frame(50, 50).modifier(HoverLit{}),
                       ColorView(Color::clear()).frame(50, 50).modifier(HoverLit{})});
    });
    host.resize(100, 50);
    host.renderNow();
    const double dpr = host.devicePixelRatioF();
    auto lit = [&](double x) { return host.image().pixelColor(int(x * dpr), int(25 * dpr)).red() > 128; };
    EXPECT_FALSE(lit(25));
    EXPECT_FALSE(lit(75));
    host.pointerMove({25, 25});
    host.renderNow();
    EXPECT_TRUE(lit(25));
    EXPECT_FALSE(lit(75));
    host.pointerMove({75, 25});
    host.renderNow();
    EXPECT_FALSE(lit(25));
    EXPECT_TRUE(lit(75));
}
