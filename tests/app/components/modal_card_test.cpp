#include <gtest/gtest.h>

#include "app/components/modal_card.h"
#include "app/components/modal_presentation.h"
#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"
#include "ui/render/offscreen.h"
#include "ui/support.h"
#include "ui/text/text_view.h"

using namespace tovik::components;
using tovik::design::CalmButtonStyle;
using tovik::design::calmButtonBackground;
namespace Calm = tovik::design::Calm;
using namespace tovik::ui;
using tovik::ui::test::at;
using tovik::ui::test::near;

namespace {

PremiumModal card(std::optional<ModalAction> primary, std::optional<ModalAction> secondary, bool hero = false)
{
    PremiumModal c{QStringLiteral("Delete it?"), QStringLiteral("It goes for good."), 440, std::move(primary), std::move(secondary), true,
                   std::nullopt, EmptyView()};
    if (hero)
        c.hero = ColorView(Color::clear()).frame(40, 40);
    return c;
}

ModalAction action(const QString& title, std::function<void()> run = {}, bool closes = true, bool enabled = true,
                   std::optional<CalmButtonStyle> style = std::nullopt)
{
    return ModalAction{title, style, enabled, closes, std::move(run)};
}

QSizeF sizeOf(const View& v)
{
    Runtime rt;
    return rootSize(v, ProposedSize::unspecified(), rt, RenderOptions::snapshotEnvironment());
}

// The card laid out alone at its size: accessibility frames of its parts.
QRectF frameIn(const View& v, const QString& label)
{
    Runtime rt;
    const Placed placed = layoutRoot(v, QRectF(QPointF(0, 0), sizeOf(v)), rt, RenderOptions::snapshotEnvironment());
    const AccessibilityNode tree = accessibilityTree(placed);
    const AccessibilityNode* n = findAccessible(tree, label);
    return n ? n->frame : QRectF();
}

} // namespace

TEST(ModalCard, ButtonRowPlacesAndStyles)
{
    // No buttons: no row and no spacing for it.
    const double none = sizeOf(card(std::nullopt, std::nullopt).body()).height();
    const double one = sizeOf(card(std::nullopt, action(QStringLiteral("Cancel"))).body()).height();
    const double buttonHeight = frameIn(card(std::nullopt, action(QStringLiteral("Cancel"))).body(), QStringLiteral("Cancel")).height();
    EXPECT_NEAR(one - none, buttonHeight + 24, 0.01);
    const double heroNone = sizeOf(card(std::nullopt, std::nullopt, true).body()).height();
    const double heroOne = sizeOf(card(std::nullopt, action(QStringLiteral("Cancel")), true).body()).height();
    EXPECT_NEAR(heroOne - heroNone, buttonHeight + 24 + 8, 0.01); // the stack's 8 and the row's 24 above it

    // Only a secondary: trailing in the plain layout, leading in the hero one.
    EXPECT_NEAR(frameIn(card(std::nullopt, action(QStringLiteral("Cancel"))).body(), QStringLiteral("Cancel")).right(), 440 - 32, 0.01);
    EXPECT_NEAR(frameIn(card(std::nullopt, action(QStringLiteral("Cancel")), true).body(), QStringLiteral("Cancel")).left(), 32, 0.01);
    // Both: primary last in plain, first in hero.
    const View plain = card(action(QStringLiteral("Delete")), action(QStringLiteral("Cancel"))).body();
    EXPECT_LT(frameIn(plain, QStringLiteral("Cancel")).x(), frameIn(plain, QStringLiteral("Delete")).x());
    const View hero = card(action(QStringLiteral("Delete")), action(QStringLiteral("Cancel")), true).body();
    EXPECT_GT(frameIn(hero, QStringLiteral("Cancel")).x(), frameIn(hero, QStringLiteral("Delete")).x());

    // Slot styles: unstyled primary is primary, unstyled secondary secondary, a given style wins.
    struct Case {
        std::optional<CalmButtonStyle> style;
        bool primarySlot;
        CalmButtonStyle drawn;
    };
    for (const Case& c : {Case{std::nullopt, true, CalmButtonStyle::Primary}, Case{std::nullopt, false, CalmButtonStyle::Secondary},
                          Case{CalmButtonStyle::Destructive, false, CalmButtonStyle::Destructive}}) {
        const ModalAction a = action(QStringLiteral("Go"), {}, true, true, c.style);
        const View v = (c.primarySlot ? card(a, std::nullopt) : card(std::nullopt, a)).body();
        const QRectF b = frameIn(v, QStringLiteral("Go"));
        RenderOptions o;
        o.size = ProposedSize::of(sizeOf(v));
        o.background = Qt::black;
        const QImage image = renderImage(v.colorScheme(ColorScheme::Dark), o);
        const QColor expected = calmButtonBackground(c.drawn, true, false).resolve(ColorScheme::Dark);
        const QColor under = Calm::raised().resolve(ColorScheme::Dark);
        const double alpha = expected.alphaF();
        const QColor blended(int(std::lround(expected.red() * alpha + under.red() * (1 - alpha))),
                             int(std::lround(expected.green() * alpha + under.green() * (1 - alpha))),
                             int(std::lround(expected.blue() * alpha + under.blue() * (1 - alpha))));
        EXPECT_TRUE(near(at(image, b.left() + 5, b.center().y()), blended, 4)) << int(c.drawn);
    }
}

TEST(ModalCard, ButtonsRunTheirActionThenClose)
{
    std::optional<int> shown = 1; // which card is up
    QStringList log;
    std::function<PremiumModal(int)> cards = [&](int n) {
        PremiumModal c = card(std::nullopt, std::nullopt);
        if (n == 1)
            c.primary = action(QStringLiteral("Save"), [&] { log << (shown ? QStringLiteral("ran while up") : QStringLiteral("ran after")); });
        if (n == 2)
            c.primary = action(QStringLiteral("Keep"), [&] { log << QStringLiteral("kept"); }, false);
        if (n == 3)
            c.primary = action(QStringLiteral("Off"), [&] { log << QStringLiteral("disabled ran"); }, true, false);
        if (n == 4)
            c.primary = action(QStringLiteral("Done"));
        return c;
    };
    ManualTimeSource clock;
    ViewHost host([&] {
        return modalHost(premiumModal<int>(ColorView(Color::black()), {[&] { return shown; }, [&](const std::optional<int>& v) { shown = v; }}, true,
                                          [&](const int& n) { return cards(n).body(); }));
    });
    host.setTimeSource(&clock);
    host.resize(600, 500);
    auto press = [&](const QString& label) {
        host.renderNow();
        const AccessibilityNode* n = findAccessible(host.accessibilityTree(), label);
        ASSERT_NE(n, nullptr) << label.toStdString();
        const QPointF p = n->frame.center();
        host.pointerMove(p);
        host.pointerPress(p);
        host.pointerRelease(p);
        host.renderNow();
    };
    press(QStringLiteral("Save"));
    EXPECT_EQ(log, QStringList{QStringLiteral("ran while up")});
    EXPECT_FALSE(shown);

    shown = 2;
    press(QStringLiteral("Keep"));
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(log.last(), QStringLiteral("kept"));

    shown = 3;
    press(QStringLiteral("Off"));
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(log.size(), 2);

    shown = 4;
    press(QStringLiteral("Done")); // no action, closes
    EXPECT_FALSE(shown);

    shown = 1;
    press(QStringLiteral("Close"));
    EXPECT_FALSE(shown);
    EXPECT_EQ(log.size(), 2);
}

TEST(ModalCard, WrapsLongTextAndDrawsTheHeroBand)
{
    PremiumModal shortCard = card(std::nullopt, std::nullopt);
    PremiumModal longCard = shortCard;
    longCard.title = QStringLiteral("A title long enough to need more than one line in a card of this width");
    longCard.message = QStringLiteral("And a message that goes on and on, well past the width of a single line of the card, so that it wraps.");
    const QSizeF a = sizeOf(shortCard.body()), b = sizeOf(longCard.body());
    EXPECT_EQ(a.width(), 440);
    EXPECT_EQ(b.width(), 440);
    EXPECT_GT(b.height(), a.height() + 40);

    // The hero band is teal, 220 high, and its corners are clipped by the card's.
    PremiumModal hero = card(std::nullopt, std::nullopt, true);
    hero.showsClose = false;
    RenderOptions o;
    o.background = Qt::transparent;
    o.size = ProposedSize::of(sizeOf(hero.body()));
    const QImage image = renderImage(hero.body(), o);
    const QColor teal = Calm::teal().resolve(ColorScheme::Dark);
    EXPECT_TRUE(near(at(image, 20, 200), teal, 6));
    EXPECT_FALSE(near(at(image, 20, 225), teal, 6));
    // Outside the rounded corners only the faint edge of the shadow shows.
    EXPECT_LT(at(image, 1, 1).alpha(), 30);
    EXPECT_LT(at(image, 440 - 1, 1).alpha(), 30);
    EXPECT_TRUE(near(at(image, 40, 1), teal, 6));
}
