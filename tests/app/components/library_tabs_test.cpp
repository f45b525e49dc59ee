#include <gtest/gtest.h>

#include <QApplication>

#include "app/components/library_tabs.h"
#include "app/design/calm.h"
#include "core/concurrency/virtual_clock.h"
#include "ui/access/accessibility.h"
#include "ui/host/popup_presenter.h"
#include "ui/host/view_host.h"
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
                           {LibraryTool(SVGIcon::search(), QStringLiteral("Search"), std::nullopt, false,
                                        [&] { log << (bar->popups().panel() ? QStringLiteral("tip up") : QStringLiteral("search")); }),
                            LibraryTool(SVGIcon::upload(), QStringLiteral("Import"), QStringLiteral("Import a file"), false, [] {})});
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

TEST(LibraryTabs, LitToolShowsItsTooltipInARender)
{
    auto render = [](bool lit) {
        const View v = HStack({Spacer(), LibraryTool(SVGIcon::search(), QStringLiteral("Search"), QStringLiteral("Search words"), lit, [] {})})
                           .padding(Edge::Trailing, 20)
                           .frame(300, 120, Alignment::topTrailing())
                           .colorScheme(ColorScheme::Dark);
        RenderOptions o;
        o.background = Qt::black;
        return renderImage(v, o);
    };
    // The button is 36 x 36 at the top right (x 244..280); the tooltip's bottom-trailing
    // corner lies 42 below the button's: its ink fill just above and left of (280, 78).
    const QColor ink = Calm::ink().resolve(ColorScheme::Dark);
    EXPECT_TRUE(near(at(render(true), 280 - 4, 36 + 42 - 3), ink, 8));
    EXPECT_TRUE(near(at(render(false), 280 - 4, 36 + 42 - 3), Qt::black, 2));
    EXPECT_FALSE(near(at(render(true), 262, 33), Qt::black, 3)) << "the lit fill";
    EXPECT_TRUE(near(at(render(false), 262, 33), Qt::black, 2));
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
