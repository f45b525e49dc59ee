#include <gtest/gtest.h>

#include <set>

#include "app/components/library_list.h"
#include "app/design/calm.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"
#include "ui/interact/shown_state.h"
#include "ui/render/offscreen.h"
#include "ui/support.h"
#include "ui/text/text_view.h"

using namespace tovik::components;
using namespace tovik::ui;
using tovik::design::SVGIcon;
using tovik::ui::test::at;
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

// A card of three 60-point rows in a 400-point-wide window.
struct Card {
    std::set<int> selected;
    QStringList log;
    bool lit = false; // every row drawn hovered, as a render shows them
    View build()
    {
        std::vector<View> rows;
        for (int i = 0; i < 3; ++i) {
            LibraryRow row;
            row.first = i == 0;
            row.selected = selected.count(i) > 0;
            row.minHeight = 60;
            row.actions = {{SVGIcon::trash(), QStringLiteral("Delete %1").arg(i), std::nullopt, [this, i] { log << QStringLiteral("delete %1").arg(i); }}};
            row.onToggle = [this, i] {
                if (!selected.erase(i))
                    selected.insert(i);
            };
            row.label = QStringLiteral("Word %1").arg(i);
            row.content = Text(QStringLiteral("word")).foregroundStyle(Calm::text1());
            rows.push_back(row.body().id(QString::number(i)));
        }
        const View v = LibraryList(rows).frame(400, std::nullopt).padding(10).colorScheme(ColorScheme::Dark);
        if (!lit)
            return v;
        // The rows are known by their labels.
        ShownState shown{.hovered = {QStringLiteral("Word 0"), QStringLiteral("Word 1"), QStringLiteral("Word 2")}};
        return v.environment(shownStateKey(), std::make_shared<const ShownState>(std::move(shown)));
    }
};

QImage renderCard(Card& c)
{
    RenderOptions o;
    o.background = Qt::black;
    return renderImage(c.build(), o);
}

} // namespace

TEST(LibraryList, RowsSeparatorsAndSelection)
{
    Card c;
    c.selected = {1};
    const QImage image = renderCard(c);
    EXPECT_EQ(image.height(), 2 * (3 * 60 + 20));
    const QColor raised = over(Calm::raised(), Qt::black);
    const QColor selected = over(Calm::selected(), Qt::black);
    EXPECT_TRUE(near(at(image, 200, 10 + 30), raised, 3));
    EXPECT_TRUE(near(at(image, 200, 10 + 90), selected, 3));
    // Separators: none above the first row, one over every later row, also over a selected one.
    EXPECT_TRUE(near(at(image, 200, 10 + 0.25), over(Calm::cardEdge(), raised), 6)) << "the card's border, not a separator";
    EXPECT_TRUE(near(at(image, 200, 10 + 60.25), over(Calm::hairline(), selected), 6));
    EXPECT_TRUE(near(at(image, 200, 10 + 120.25), over(Calm::hairline(), raised), 6));
    // The selected row's circle is filled mint; the others' circles are hidden when not live.
    EXPECT_TRUE(near(at(image, 10 + 20 + 3, 10 + 90), over(Calm::mintBright(), Qt::black), 8));
    EXPECT_TRUE(near(at(image, 10 + 20 + 1, 10 + 30), raised, 3));
    // The card rounds the corners of the first and last rows.
    EXPECT_TRUE(near(at(image, 10.5, 10.5), Qt::black, 10));
    EXPECT_TRUE(near(at(image, 10.5, 10 + 180 - 0.5), Qt::black, 10));

    // Every row shown hovered by its label is live: circles outlined, actions shown, white 4 % fill.
    c.lit = true;
    const QImage live = renderCard(c);
    EXPECT_TRUE(near(at(live, 200, 10 + 30), over(Color::white(0.04), Qt::black), 3));
    EXPECT_TRUE(near(at(live, 200, 10 + 90), selected, 3));
    EXPECT_FALSE(near(at(live, 10 + 20 + 0.5, 10 + 30), over(Color::white(0.04), Qt::black), 10)) << "the circle's outline";
}

TEST(LibraryList, ClicksToggleAndActionsDoNot)
{
    Card c;
    ManualTimeSource clock;
    ViewHost host([&c] { return c.build(); });
    host.setTimeSource(&clock);
    host.resize(420, 200);
    host.renderNow();
    auto click = [&](QPointF p) {
        host.pointerMove(p);
        host.pointerPress(p);
        host.pointerRelease(p);
        host.renderNow();
    };
    // Empty space right of the content toggles.
    click({300, 10 + 30});
    EXPECT_EQ(c.selected, std::set<int>{0});
    EXPECT_EQ(findAccessible(host.accessibilityTree(), QStringLiteral("Word 0"))->value, QStringLiteral("Selected"));
    EXPECT_EQ(findAccessible(host.accessibilityTree(), QStringLiteral("Word 1"))->value, QString());
    // The action of a hovered row runs alone.
    host.pointerMove({300, 10 + 90});
    host.renderNow();
    const AccessibilityNode* del = findAccessible(host.accessibilityTree(), QStringLiteral("Delete 1"));
    ASSERT_NE(del, nullptr);
    click(del->frame.center());
    EXPECT_EQ(c.log, QStringList{QStringLiteral("delete 1")});
    EXPECT_EQ(c.selected, std::set<int>{0});
}

TEST(LibraryList, RowHeightAndDeleteTitle)
{
    auto heightOf = [](View content) {
        LibraryRow row;
        row.minHeight = 50;
        row.content = std::move(content);
        Runtime rt;
        return rootSize(row.body(), {400.0, std::nullopt}, rt, RenderOptions::snapshotEnvironment()).height();
    };
    EXPECT_EQ(heightOf(ColorView(Color::white()).frame(10, 10)), 50);
    EXPECT_EQ(heightOf(ColorView(Color::white()).frame(10, 90)), 90);

    Runtime rt;
    const Placed placed = layoutRoot(DeleteSelected(1200, [] {}), QRectF(0, 0, 300, 60), rt, RenderOptions::snapshotEnvironment());
    EXPECT_NE(findAccessible(accessibilityTree(placed), QStringLiteral("Delete 1200")), nullptr);
}
