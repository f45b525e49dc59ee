#include <gtest/gtest.h>

#include <QApplication>

#include "app/components/library_tabs.h"
#include "app/design/calm.h"
#include "core/concurrency/virtual_clock.h"
#include "ui/access/accessibility.h"
#include "ui/host/popup_presenter.h"
#include "ui/host/view_host.h"
#include "ui/interact/shown_state.h"
#include "ui/render/offscreen.h"
#include "ui/support.h"

using namespace tovik;
using namespace tovik::components;
using namespace tovik::ui;
using tovik::design::SVGIcon;
using tovik::ui::test::at;
using tovik::ui::test::near;
namespace Calm = tovik::design::Calm;

namespace {

struct Bar {
    VirtualClock clock;
    ScopedClock scoped{clock};
    ManualTimeSource frames;
    ViewHost host;
    explicit Bar(std::function<View()> root) : host(std::move(root))
    {
        host.setTimeSource(&frames);
        host.resize(600, 80);
        host.show();
        settle();
    }
    PopupPresenter& popups() { return host.popups(); }
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            host.renderNow();
            frames.advance(1);
        }
        host.renderNow();
    }
    const AccessibilityNode* node(const QString& label) { return findAccessible(host.accessibilityTree(), label); }
    void click(const QString& label)
    {
        const QPointF p = node(label)->frame.center();
        host.pointerMove(p);
        host.pointerPress(p);
        host.pointerRelease(p);
        settle();
    }
};

} // namespace

TEST(LibraryTabs, SelectionRepairsAndTraits)
{
    QString selection = QStringLiteral("Nothing");
    Bar bar([&] {
        return LibraryTabs({QStringLiteral("Words"), QStringLiteral("Suggestions")},
                           {[&] { return selection; }, [&](const QString& v) { selection = v; }}, {});
    });
    EXPECT_FALSE(hasTrait(bar.node(QStringLiteral("Words"))->traits, Trait::Selected));
    EXPECT_FALSE(hasTrait(bar.node(QStringLiteral("Suggestions"))->traits, Trait::Selected));
    bar.click(QStringLiteral("Suggestions"));
    EXPECT_EQ(selection, QStringLiteral("Suggestions"));
    EXPECT_TRUE(hasTrait(bar.node(QStringLiteral("Suggestions"))->traits, Trait::Selected));
}

TEST(LibraryTabs, ToolTooltipsBelongToTheirTool)
{
    QStringList log;
    std::unique_ptr<Bar> bar;
    bar = std::make_unique<Bar>([&] {
        return LibraryTabs({QStringLiteral("Words")}, Binding<QString>::constant(QStringLiteral("Words")),
                           {LibraryTool(SVGIcon::search(), QStringLiteral("Search"), std::nullopt,
                                        [&] { log << (bar->popups().panel() ? QStringLiteral("tip up") : QStringLiteral("search")); }),
                            LibraryTool(SVGIcon::upload(), QStringLiteral("Import"), QStringLiteral("Import a file"), [] {})});
    });
    const QPointF search = bar->node(QStringLiteral("Search"))->frame.center();
    const QPointF import = bar->node(QStringLiteral("Import"))->frame.center();
    bar->host.pointerMove(search);
    bar->host.pointerMove(import); // leaving the first closes only its own
    bar->host.renderNow();
    EXPECT_TRUE(bar->popups().isPending());
    bar->clock.advance(0.3);
    QCoreApplication::processEvents();
    ASSERT_NE(bar->popups().panel(), nullptr);

    // Clicking a tool while a tooltip shows closes it before the action.
    bar->host.pointerMove(search);
    bar->host.renderNow();
    bar->clock.advance(0.3);
    QCoreApplication::processEvents();
    ASSERT_NE(bar->popups().panel(), nullptr);
    bar->click(QStringLiteral("Search"));
    EXPECT_EQ(log, QStringList{QStringLiteral("search")});
    EXPECT_EQ(bar->popups().panel(), nullptr) << "no tooltip again while the pointer stays";
}

// A render names the tool by its label: shown hovered it draws its fill, shown with its
// tooltip it draws the tooltip in place under it; each apart, and no other name does either.
TEST(LibraryTabs, AToolShownHoveredOrWithItsTooltipInARenderIsKnownByItsLabel)
{
    auto render = [](ShownState shown) {
        const View v = HStack({Spacer(), LibraryTool(SVGIcon::search(), QStringLiteral("Search"), QStringLiteral("Search words"), [] {})})
                           .padding(Edge::Trailing, 20)
                           .frame(300, 120, Alignment::topTrailing())
                           .colorScheme(ColorScheme::Dark)
                           .environment(shownStateKey(), std::make_shared<const ShownState>(std::move(shown)));
        RenderOptions o;
        o.background = Qt::black;
        return renderImage(v, o);
    };
    struct Case {
        const char* what;
        ShownState shown;
        bool fill;
        bool tooltip;
    };
    const Case cases[] = {
        {"nothing shown", {}, false, false},
        {"hovered", {.hovered = {QStringLiteral("Search")}}, true, false},
        {"its tooltip", {.tooltip = QStringLiteral("Search")}, false, true},
        {"both", {.hovered = {QStringLiteral("Search")}, .tooltip = QStringLiteral("Search")}, true, true},
        {"by its tooltip's text, not its label", {.hovered = {QStringLiteral("Search words")}, .tooltip = QStringLiteral("Search words")}, false, false},
    };
    // The button is 36 x 36 at the top right (x 244..280); the tooltip's bottom-trailing
    // corner lies 42 below the button's: its ink fill just above and left of (280, 78).
    const QColor ink = Calm::ink().resolve(ColorScheme::Dark);
    for (const Case& c : cases) {
        const QImage image = render(c.shown);
        EXPECT_EQ(!near(at(image, 262, 33), Qt::black, 3), c.fill) << c.what;
        EXPECT_TRUE(near(at(image, 280 - 4, 36 + 42 - 3), c.tooltip ? ink : QColor(Qt::black), c.tooltip ? 8 : 2)) << c.what;
    }
}

TEST(LibrarySearch, EscapeClearsAndClosesAndFocusLossClosesWhenEmpty)
{
    QString text = QStringLiteral("mar");
    int closed = 0;
    Bar bar([&] {
        return LibrarySearch(QStringLiteral("Search words"), {[&] { return text; }, [&](const QString& v) { text = v; }}, [&] { ++closed; });
    });
    ASSERT_NE(bar.node(QStringLiteral("Clear search")), nullptr);
    bar.click(QStringLiteral("Clear search"));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(bar.node(QStringLiteral("Clear search")), nullptr);

    text = QStringLiteral("mar");
    bar.host.invalidate();
    bar.settle();
    EXPECT_TRUE(bar.host.key(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(closed, 1);
}
