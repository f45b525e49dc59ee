#include <gtest/gtest.h>

#include <QApplication>

#include "app/components/hover_actions.h"
#include "app/design/calm.h"
#include "app/scenario/render_scenario.h"
#include "core/concurrency/virtual_clock.h"
#include "ui/access/accessibility.h"
#include "ui/host/popup_presenter.h"
#include "ui/host/view_host.h"
#include "ui/render/offscreen.h"
#include "ui/support.h"
#include "ui/text/text_view.h"

using namespace tovik;
using namespace tovik::components;
using namespace tovik::ui;
using tovik::design::SVGIcon;
using tovik::ui::test::at;
using tovik::ui::test::frameOf;
using tovik::ui::test::near;
namespace Calm = tovik::design::Calm;

namespace {

QColor over(const Color& top, const QColor& bottom)
{
    const QColor t = top.resolve(ColorScheme::Dark);
    const double a = t.alphaF();
    return QColor(int(std::lround(t.red() * a + bottom.red() * (1 - a))), int(std::lround(t.green() * a + bottom.green() * (1 - a))),
                  int(std::lround(t.blue() * a + bottom.blue() * (1 - a))));
}

// A shown window of rows on a virtual clock; the floating layers are emptied afterwards.
struct Rows {
    VirtualClock clock;
    ScopedClock scoped{clock};
    ManualTimeSource frames;
    ViewHost host;
    explicit Rows(std::function<View()> root) : host(std::move(root))
    {
        host.setTimeSource(&frames);
        host.environment().colorScheme = ColorScheme::Dark;
        host.resize(600, 300);
        host.show();
        settle();
    }
    PopupPresenter& popups() { return host.popups(); }
    bool tooltipUp() { return popups().isPending() || (popups().panel() && popups().panel()->clickThrough()); }
    bool menuUp() { return popups().panel() && !popups().panel()->clickThrough(); }
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            host.renderNow();
            frames.advance(1);
        }
        host.renderNow();
    }
    void advance(double seconds)
    {
        clock.advance(seconds);
        QCoreApplication::processEvents();
        settle();
    }
    QRectF frameOf(const QString& label)
    {
        const AccessibilityNode* n = findAccessible(host.accessibilityTree(), label);
        return n ? n->frame : QRectF();
    }
    void hover(QPointF p)
    {
        host.pointerMove(p);
        settle();
    }
    void click(QPointF p)
    {
        host.pointerMove(p);
        host.pointerPress(p);
        host.pointerRelease(p);
        settle();
    }
    QColor pixel(QPointF p)
    {
        QImage image(1200, 600, QImage::Format_ARGB32_Premultiplied);
        paintTree(image, host.placed(), 2, host.runtime(), Qt::black);
        return at(image, p.x(), p.y());
    }
};

View content()
{
    return ColorView(Color::clear()).frame(std::nullopt, 40).id(QStringLiteral("content"));
}

} // namespace

TEST(HoverActions, ClusterWidths)
{
    struct Case {
        size_t n;
        double width;
    };
    for (const Case c : {Case{0, 0}, Case{1, 34}, Case{2, 72}, Case{3, 110}})
        EXPECT_EQ(hoverActionsWidth(c.n), c.width) << c.n;

    const std::vector<HoverAction> two = {{SVGIcon::copy(), QStringLiteral("Copy"), std::nullopt, {}},
                                          {SVGIcon::trash(), QStringLiteral("Delete"), std::nullopt, {}}};
    for (std::optional<double> given : {std::optional<double>(), std::optional<double>(150.0)}) {
        for (const auto& actions : {std::vector<HoverAction>{}, two}) {
            Runtime rt;
            const Placed root = layoutRoot(HoverRow(actions, given, false, {}, content()), QRectF(0, 0, 600, 200), rt, Environment{});
            const double contentWidth = frameOf(root, QStringLiteral("content")).width();
            const double column = given.value_or(hoverActionsWidth(actions.size()));
            // 16 on each side, and 24 between content and actions.
            EXPECT_DOUBLE_EQ(contentWidth, 600 - 32 - 24 - column) << actions.size();
        }
    }
}

TEST(HoverActions, RowLightsAndStaysLitWhileItsMenuIsOpen)
{
    QStringList log;
    bool selected = false;
    Rows* rows = nullptr;
    const std::vector<HoverAction> actions = {
        {SVGIcon::copy(), QStringLiteral("Copy"), std::nullopt,
         [&] { log << (rows->tooltipUp() ? QStringLiteral("tooltip up") : QStringLiteral("copied")); }},
        HoverAction::withMenu(SVGIcon::more(), QStringLiteral("More"),
                              {HoverMenuItem::item(QStringLiteral("Delete"), SVGIcon::trash(), true, [&] { log << QStringLiteral("deleted"); })}),
    };
    Rows w([&] { return VStack({HoverRow(actions, std::nullopt, selected, [&] { log << QStringLiteral("tapped"); }, content())}).frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()}); });
    rows = &w;
    const QPointF inRow(100, 30);
    const QColor window = w.pixel(inRow);
    EXPECT_FALSE(w.frameOf(QStringLiteral("Copy")).isValid()) << "buttons hidden until hovered";

    w.hover(inRow);
    EXPECT_TRUE(near(w.pixel(inRow), over(Calm::hover(), window), 3));
    const QRectF copy = w.frameOf(QStringLiteral("Copy"));
    ASSERT_TRUE(copy.isValid());

    // Hovering a button asks for its tooltip; pressing it removes the tooltip before the action.
    w.hover(copy.center());
    EXPECT_TRUE(w.popups().isPending());
    w.advance(0.3);
    ASSERT_NE(w.popups().panel(), nullptr);
    EXPECT_TRUE(w.popups().panel()->clickThrough());
    // Centred on the button, its bottom 8 points above it.
    const QRect panel = w.popups().panel()->geometry().adjusted(28, 28, -28, -28);
    const QPoint button = w.host.mapToGlobal(copy.topLeft().toPoint());
    EXPECT_EQ(panel.bottom() + 1, button.y() - 8);
    EXPECT_NEAR(panel.center().x() + 0.5, button.x() + copy.width() / 2, 1);
    w.click(copy.center());
    EXPECT_EQ(log, QStringList{QStringLiteral("copied")});

    // Open the menu: the tooltip goes, and the row stays lit after the pointer leaves it.
    const QRectF more = w.frameOf(QStringLiteral("More"));
    w.hover(more.center());
    w.click(more.center());
    EXPECT_FALSE(w.tooltipUp());
    ASSERT_TRUE(w.menuUp());
    w.host.pointerLeave();
    w.hover(copy.center() + QPointF(0, 200)); // back over the button is gone; hovering it again shows no tooltip
    w.settle();
    EXPECT_TRUE(w.frameOf(QStringLiteral("More")).isValid());
    EXPECT_TRUE(near(w.pixel(inRow), over(Calm::hover(), window), 3));
    w.hover(more.center());
    EXPECT_FALSE(w.tooltipUp());

    // Closing the menu returns the row to its hover state.
    w.host.pointerLeave();
    w.popups().dismiss();
    w.settle();
    EXPECT_FALSE(w.frameOf(QStringLiteral("More")).isValid());
    EXPECT_TRUE(near(w.pixel(inRow), window, 3));

    // A click on the row taps it; a selected row keeps its fill under the pointer.
    w.click(inRow);
    EXPECT_EQ(log.last(), QStringLiteral("tapped"));
    selected = true;
    w.host.invalidate();
    w.hover(inRow);
    EXPECT_TRUE(near(w.pixel(inRow), over(Calm::selected(), window), 3));
}

TEST(HoverActions, RemovingTheRowClosesItsMenuAndTooltip)
{
    bool shown = true;
    const std::vector<HoverAction> actions = {HoverAction::withMenu(SVGIcon::more(), QStringLiteral("More"), {}),
                                              {SVGIcon::copy(), QStringLiteral("Copy"), std::nullopt, [] {}}};
    Rows w([&] {
        return VStack({shown ? HoverRow(actions, std::nullopt, false, {}, content()) : EmptyView()})
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()});
    });
    w.hover({100, 30});
    w.click(w.frameOf(QStringLiteral("More")).center());
    ASSERT_TRUE(w.menuUp());
    // One panel for the host: the menu keeps it while another button is hovered.
    w.hover(w.frameOf(QStringLiteral("Copy")).center());
    EXPECT_TRUE(w.menuUp());
    shown = false;
    w.host.invalidate();
    w.settle();
    EXPECT_EQ(w.popups().panel(), nullptr);
    EXPECT_FALSE(w.popups().isPending());

    // A pending tooltip goes with its row too.
    w.host.pointerLeave();
    shown = true;
    w.host.invalidate();
    w.settle();
    w.hover({100, 30});
    w.hover(w.frameOf(QStringLiteral("Copy")).center());
    EXPECT_TRUE(w.popups().isPending());
    shown = false;
    w.host.invalidate();
    w.settle();
    w.advance(1);
    EXPECT_FALSE(w.popups().isPending());
    EXPECT_EQ(w.popups().panel(), nullptr);
}

// A render's scenario names the row it shows hovered and the button whose tooltip or menu it
// draws in place; the row reads it as its own hover, the buttons by their labels.
TEST(HoverActions, TheScenarioShowsTheNamedRowHoveredWithATooltipOrMenuInPlace)
{
    const std::vector<HoverAction> actions = {
        {SVGIcon::copy(), QStringLiteral("Copy"), std::nullopt, {}},
        HoverAction::withMenu(SVGIcon::more(), QStringLiteral("More"), {HoverMenuItem::item(QStringLiteral("Delete"), SVGIcon::trash(), true, {})}),
    };
    auto renderWith = [&](ShownState shown) {
        const View row = HoverRow(actions, std::nullopt, false, {}, content(), u"row"_qs);
        const View v = withScenario(VStack({Spacer(60).frame(std::nullopt, 60), row, Spacer(0).frame(std::nullopt, 220)})
                                        .frame(600, 360)
                                        .colorScheme(ColorScheme::Dark),
                                    std::make_shared<const tovik::RenderScenario>(tovik::RenderScenario{.shown = std::move(shown)}));
        RenderOptions o;
        o.background = Qt::black;
        return renderImage(v, o);
    };
    // Row at y 60..140 (20 padding): buttons at the trailing end, 34 high, top-aligned.
    const double buttonsRight = 600 - 16, buttonTop = 60 + 20;
    const QPointF copyCentre(buttonsRight - 34 - 4 - 17, buttonTop + 17), moreCentre(buttonsRight - 17, buttonTop + 17);

    const QImage none = renderWith({});
    EXPECT_TRUE(near(at(none, 100, 100), Qt::black, 2)) << "not lit";
    const QImage other = renderWith({.hovered = {u"another row"_qs}, .tooltip = QStringLiteral("Copy")});
    EXPECT_TRUE(near(at(other, 100, 100), Qt::black, 2)) << "another row's name lights nothing here";
    EXPECT_TRUE(near(at(other, copyCentre.x(), buttonTop - 8 - 3), Qt::black, 2)) << "an unlit row shows no buttons, nor tooltips";

    const QImage tip = renderWith({.hovered = {u"row"_qs}, .tooltip = QStringLiteral("Copy")});
    EXPECT_TRUE(near(at(tip, 100, 100), over(Calm::hover(), Qt::black), 3)) << "the named row is lit";
    EXPECT_TRUE(near(at(tip, copyCentre.x() - 14, copyCentre.y()), over(Calm::actionHover(), over(Calm::hover(), Qt::black)), 4));
    // The tooltip, its bottom 8 above the button: its ink fill just above that.
    EXPECT_TRUE(near(at(tip, copyCentre.x(), buttonTop - 8 - 3), over(Calm::ink(), Qt::black), 6));

    const QImage menu = renderWith({.hovered = {u"row"_qs}, .menuOpen = QStringLiteral("More")});
    EXPECT_TRUE(near(at(menu, moreCentre.x() - 14, moreCentre.y()), over(Calm::actionOpen(), over(Calm::hover(), Qt::black)), 4));
    // The menu: 6 below the button, its right edge on the button's.
    EXPECT_TRUE(near(at(menu, buttonsRight - 100, buttonTop + 34 + 6 + 35), over(Calm::menu(), Qt::black), 6));

    // The menu override on a button without a menu shows the open fill only.
    const QImage noMenu = renderWith({.hovered = {u"row"_qs}, .menuOpen = QStringLiteral("Copy")});
    EXPECT_TRUE(near(at(noMenu, copyCentre.x() - 14, copyCentre.y()), over(Calm::actionOpen(), over(Calm::hover(), Qt::black)), 4));
    EXPECT_TRUE(near(at(noMenu, buttonsRight - 100, buttonTop + 34 + 6 + 35), Qt::black, 2));
}
