#include <gtest/gtest.h>

#include <QSet>

#include "app/components/modal_card.h"
#include "app/components/modal_presentation.h"
#include "app/design/calm.h"
#include "ui/access/accessibility.h"
#include "ui/draw/shape.h"
#include "ui/host/view_host.h"
#include "ui/interact/controls.h"
#include "ui/render/offscreen.h"
#include "ui/support.h"
#include "ui/text/text_view.h"

using namespace tovik::components;
using namespace tovik::ui;
using tovik::ui::test::at;
using tovik::ui::test::near;

namespace {

// A window of 400 x 300 with a clock that the test moves.
struct Window {
    ManualTimeSource clock{0};
    ViewHost host;
    explicit Window(std::function<View()> root) : host(std::move(root))
    {
        host.setTimeSource(&clock);
        host.resize(400, 300);
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            host.renderNow();
            clock.advance(1);
        }
        host.renderNow();
    }
    void click(QPointF p)
    {
        host.pointerMove(p);
        host.pointerPress(p);
        host.pointerRelease(p);
        settle();
    }
    bool shows(const QString& label) { return findAccessible(host.accessibilityTree(), label) != nullptr; }
    QRectF frameOf(const QString& label)
    {
        const AccessibilityNode* n = findAccessible(host.accessibilityTree(), label);
        return n ? n->frame : QRectF();
    }
    QColor pixel(QPointF p)
    {
        QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        paintTree(image, host.placed(), 2, host.runtime(), Qt::black);
        return at(image, p.x(), p.y());
    }
};

Binding<bool> bind(bool& flag)
{
    return {[&flag] { return flag; }, [&flag](const bool& v) { flag = v; }};
}

View box(const QString& label, const QColor& color = Qt::red)
{
    return ColorView(Color(color)).frame(120, 80).accessibilityElement(AccessibilityChildren::Ignore).accessibilityLabel(label);
}

} // namespace

TEST(ModalHost, ShowsTheLastRaisedAndRevealsTheOtherWhenItCloses)
{
    bool first = true, second = true, pressed = false;
    Window w([&] {
        // The page's own presenter inside, then two presenters on the root: in list order
        // inner, a, b, so b shows.
        const View page = premiumModal(Button([&] { pressed = true; }, box(QStringLiteral("page"))), bind(first), true,
                                       [] { return box(QStringLiteral("inner")); });
        // The window's root fills the window, as the main view does.
        const View root = premiumModal(premiumModal(page, bind(second), false, [] { return box(QStringLiteral("outer")); }),
                                       Binding<bool>::constant(false), true, [] { return box(QStringLiteral("never")); });
        return modalHost(root.frame({.maxWidth = kInfinity, .maxHeight = kInfinity}));
    });
    EXPECT_TRUE(w.shows(QStringLiteral("outer")));
    EXPECT_FALSE(w.shows(QStringLiteral("inner")));
    EXPECT_FALSE(w.shows(QStringLiteral("never")));

    // Its backdrop does not close it (dismissOnBackdrop false) and takes the click.
    w.click({10, 10});
    EXPECT_TRUE(second);
    EXPECT_FALSE(pressed);
    // Escape does.
    EXPECT_TRUE(w.host.key(Qt::Key_Escape, Qt::NoModifier));
    w.settle();
    EXPECT_FALSE(second);
    EXPECT_TRUE(w.shows(QStringLiteral("inner")));
    // The inner one closes on its backdrop; then clicks reach the page again.
    w.click({10, 10});
    EXPECT_FALSE(first);
    EXPECT_FALSE(w.shows(QStringLiteral("inner")));
    w.click(w.frameOf(QStringLiteral("page")).center());
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(w.host.key(Qt::Key_Escape, Qt::NoModifier));
}

// A raised presentation (the talker-profile reveal over Home, a card of a page) holds the
// keyboard and the screen reader: Tab walks its controls alone, and the window under it
// leaves the tree until it closes.
TEST(ModalHost, APresentationKeepsTheKeyboardAndHidesTheWindowUnderIt)
{
    bool open = true;
    const auto button = [](const QString& label) {
        return Button([] {}, box(label)).accessibilityLabel(label);
    };
    Window w([&] {
        const View page = HStack(VAlign::Center, 8, {button(QStringLiteral("Sidebar row")), button(QStringLiteral("Page button"))});
        return modalHost(premiumModal(page, bind(open), true, [&] {
                             return VStack(HAlign::Center, 8, {button(QStringLiteral("Play again")), button(QStringLiteral("Close"))});
                         }).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}));
    });
    EXPECT_FALSE(w.shows(QStringLiteral("Sidebar row"))) << "the window under the card is out of the tree";
    EXPECT_TRUE(w.shows(QStringLiteral("Play again")));
    // Five Tabs go round the card's two controls, never out to the window's.
    QSet<QString> stops;
    for (int i = 0; i < 5; ++i) {
        w.host.moveFocus(true);
        w.settle();
        EXPECT_TRUE(w.host.focusedId().contains(QStringLiteral("/#content/"))) << w.host.focusedId().toStdString();
        stops.insert(w.host.focusedId());
    }
    EXPECT_EQ(stops.size(), 2);

    open = false;
    w.host.invalidate();
    w.settle();
    EXPECT_TRUE(w.shows(QStringLiteral("Sidebar row")));
}

TEST(ModalHost, PresentationOrderFollowsTheTree)
{
    Runtime rt;
    const auto raise = [](const QString& name, View content) {
        return premiumModal(std::move(content), Binding<bool>::constant(true), true, [name] { return box(name); });
    };
    const View tree = raise(QStringLiteral("parent"), VStack({raise(QStringLiteral("a"), EmptyView()), raise(QStringLiteral("b"), Text(QStringLiteral("x")))}));
    ModalPresentations seen;
    Placed root = layoutRoot(onPreferenceChange<ModalPresentations>(tree, modalPreferenceKey(), [&](const ModalPresentations& v) { seen = v; }),
                             QRectF(0, 0, 300, 200), rt, Environment{});
    ASSERT_EQ(seen.size(), 3u);
    // The ids are the presenters' own and stay across passes.
    const QString parentId = seen[2].id;
    root = layoutRoot(onPreferenceChange<ModalPresentations>(tree, modalPreferenceKey(), [&](const ModalPresentations& v) { seen = v; }),
                      QRectF(0, 0, 300, 200), rt, Environment{});
    EXPECT_EQ(seen[2].id, parentId);
    EXPECT_NE(seen[0].id, seen[1].id);
    const QStringList labels = [&] {
        QStringList out;
        for (const ModalPresentation& p : seen) {
            Runtime r;
            const Placed placed = layoutRoot(p.view, QRectF(0, 0, 200, 200), r, Environment{});
            const AccessibilityNode tree = accessibilityTree(placed);
            out << (tree.children.empty() ? tree.label : tree.children.front().label);
        }
        return out;
    }();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("parent")}));
}

TEST(ModalHost, ItemDrivenPresenterSwapsInPlaceAndKeepsItsId)
{
    std::optional<QColor> item = QColor(Qt::red);
    Binding<std::optional<QColor>> binding{[&] { return item; }, [&](const std::optional<QColor>& v) { item = v; }};
    std::vector<QString> ids;
    Window w([&] {
        const View presenter = premiumModal<QColor>(box(QStringLiteral("page"), Qt::blue), binding, true, [](const QColor& c) {
            return box(QStringLiteral("shown"), c);
        });
        return onPreferenceChange<ModalPresentations>(modalHost(presenter), modalPreferenceKey(), [&](const ModalPresentations& v) {
            if (!v.empty())
                ids.push_back(v.back().id);
        });
    });
    const QPointF centre = w.frameOf(QStringLiteral("shown")).center();
    EXPECT_TRUE(near(w.pixel(centre), Qt::red));

    // A new item shows at once, fully: no entry transition again.
    item = QColor(Qt::green);
    w.host.invalidate();
    w.host.renderNow();
    EXPECT_TRUE(near(w.pixel(centre), Qt::green));

    // The derived Boolean: writing true changes nothing, false clears the item.
    binding.set(item); // unchanged
    w.host.key(Qt::Key_Escape, Qt::NoModifier);
    w.settle();
    EXPECT_FALSE(item.has_value());
    EXPECT_FALSE(w.shows(QStringLiteral("shown")));

    item = QColor(Qt::red);
    w.host.invalidate();
    w.settle();
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids.front(), ids.back()); // reopened by the same presenter: the same id
}

TEST(ModalHost, NoHostShowsNothingAndDismissOutsideDoesNothing)
{
    bool up = true;
    Window w([&] { return premiumModal(box(QStringLiteral("page")), bind(up), true, [] { return box(QStringLiteral("modal")); }); });
    EXPECT_FALSE(w.shows(QStringLiteral("modal")));

    // A card outside any presentation: its close button calls the empty action.
    Window lone([] {
        return PremiumModal{QStringLiteral("Alone"), std::nullopt, 300, std::nullopt, std::nullopt, true, std::nullopt, EmptyView()}.body();
    });
    lone.click(lone.frameOf(QStringLiteral("Close")).center());
    EXPECT_TRUE(lone.shows(QStringLiteral("Alone")));
}
