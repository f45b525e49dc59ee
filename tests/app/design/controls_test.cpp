#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "app/scenario/render_scenario.h"
#include "app/components/confirm_modal.h"
#include "app/design/calm_controls.h"
#include "app/design/level_meter_view.h"
#include "app/design/modal_actions.h"
#include "app/design/settings_buttons.h"
#include "app/design/settings_menu.h"
#include "app/design/settings_rows.h"
#include "app/design/surfaces.h"
#include "app/design/toast.h"
#include "ui/access/accessibility.h"
#include "ui/host/popup_presenter.h"
#include "ui/host/view_host.h"
#include "ui/interact/controls.h"
#include "ui/render/offscreen.h"
#include "ui/text/text_view.h"
#include "ui/support.h"

using namespace tovik::design;
using tovik::components::ConfirmModal;
using namespace tovik::ui;
using tovik::ui::test::at;
using tovik::ui::test::near;

namespace {

QSizeF sizeOf(const View& v)
{
    Runtime rt;
    return rootSize(v, ProposedSize::unspecified(), rt, RenderOptions::snapshotEnvironment());
}

QImage render(const View& v, QColor background = Qt::black)
{
    RenderOptions o;
    o.background = background;
    return renderImage(v, o);
}

QColor over(const QColor& top, double alpha, const QColor& bottom)
{
    return QColor(int(std::lround(top.red() * alpha + bottom.red() * (1 - alpha))),
                  int(std::lround(top.green() * alpha + bottom.green() * (1 - alpha))),
                  int(std::lround(top.blue() * alpha + bottom.blue() * (1 - alpha))));
}

const QColor mint(0x22, 0xC9, 0x9A);

struct Clicker {
    ManualTimeSource clock{0};
    ViewHost host;
    explicit Clicker(std::function<View()> root, QSize size = {400, 300}) : host(std::move(root))
    {
        host.setTimeSource(&clock);
        host.resize(size);
        host.renderNow();
    }
    void click(QPointF p)
    {
        host.pointerMove(p);
        host.pointerPress(p);
        host.pointerRelease(p);
        host.renderNow();
    }
    QRectF frameOf(const QString& label)
    {
        const AccessibilityNode* n = findAccessible(host.accessibilityTree(), label);
        return n ? n->frame : QRectF();
    }
};

} // namespace

TEST(CalmSwitch, KnobEndTrackColourAndToggle)
{
    for (bool on : {false, true}) {
        const QImage image = render(CalmSwitch(Binding<bool>::constant(on), QStringLiteral("Sound")));
        ASSERT_EQ(image.size(), QSize(88, 52));
        const double knob = on ? 44 - 3 - 10 : 3 + 10, track = on ? 8 : 44 - 8;
        EXPECT_TRUE(near(at(image, knob, 13), Qt::white)) << on;
        EXPECT_TRUE(near(at(image, track, 13), on ? mint : over(Qt::white, 0.18, Qt::black))) << on;
    }

    bool value = false;
    Clicker c([&] { return CalmSwitch(Binding<bool>{[&] { return value; }, [&](const bool& v) { value = v; }}, QStringLiteral("Sound")); });
    EXPECT_EQ(findAccessible(c.host.accessibilityTree(), QStringLiteral("Sound"))->value, QStringLiteral("Off"));
    c.click(c.frameOf(QStringLiteral("Sound")).center());
    EXPECT_TRUE(value);
    EXPECT_EQ(findAccessible(c.host.accessibilityTree(), QStringLiteral("Sound"))->value, QStringLiteral("On"));

    // A disabled settings switch shows off over a setting that is on, and changes nothing.
    bool stored = true;
    Clicker locked([&] { return SettingsSwitch({[&] { return stored; }, [&](const bool& v) { stored = v; }}, QStringLiteral("Lock"), false); });
    EXPECT_EQ(findAccessible(locked.host.accessibilityTree(), QStringLiteral("Lock"))->value, QStringLiteral("Off"));
    locked.click(locked.frameOf(QStringLiteral("Lock")).center());
    EXPECT_TRUE(stored);
}

TEST(SettingsKit, SizesThePartsFix)
{
    const QSizeF normal = sizeOf(CalmButton({.title = QStringLiteral("Save"),
                                             .style = CalmButtonStyle::Primary,
                                             .action = [] {}}));
    const QSizeF compact = sizeOf(CalmButton({.title = QStringLiteral("Save"),
                                              .style = CalmButtonStyle::Primary,
                                              .compact = true,
                                              .action = [] {}}));
    EXPECT_NEAR(normal.width() - compact.width(), 8, 0.01);
    EXPECT_NEAR(normal.height() - compact.height(), 4, 0.01);
    const QSizeF withIcon = sizeOf(CalmButton({.title = QStringLiteral("Save"),
                                               .icon = SVGIcon::copy(),
                                               .style = CalmButtonStyle::Primary,
                                               .action = [] {}}));
    EXPECT_NEAR(withIcon.width() - normal.width(), 16 + 8, 0.01);

    EXPECT_EQ(sizeOf(SettingsBadge(QStringLiteral("Saved"))).height(), 30);
    EXPECT_EQ(sizeOf(SettingsKey(QString())), QSizeF(28, 26));
    const QSizeF longKey = sizeOf(SettingsKey(QStringLiteral("Right Super")));
    EXPECT_GT(longKey.width(), 28);
    EXPECT_EQ(longKey.height(), 26);
    EXPECT_EQ(sizeOf(SettingsCheck(false)), QSizeF(20, 20));
    const QImage check = render(SettingsCheck(false), Qt::transparent);
    EXPECT_EQ(at(check, 10, 10).alpha(), 0);

    EXPECT_EQ(sizeOf(SettingsButton(QStringLiteral("Go"), SVGIcon::arrowRight(), CalmButtonStyle::Primary, true, std::nullopt, [] {})).height(), 40);
    EXPECT_EQ(sizeOf(SettingsButton(QStringLiteral("Go"), std::nullopt, CalmButtonStyle::Primary, true, 150.0, [] {})), QSizeF(150, 40));
    const QSizeF title = sizeOf(Text(QStringLiteral("Go")).font(Fonts::calmBodyMedium()).lineLimit(1));
    EXPECT_NEAR(sizeOf(SettingsButton(QStringLiteral("Go"), std::nullopt, CalmButtonStyle::Primary, true, std::nullopt, [] {})).width(),
                title.width() + 36, 0.01);

    const QSizeF seg = sizeOf(SettingsSegmented(QStringLiteral("Range"), {{1, QStringLiteral("Week")}, {2, QStringLiteral("Month")}},
                                                Binding<QVariant>::constant(QVariant(1))));
    const double week = sizeOf(Text(QStringLiteral("Week")).font(Fonts::ui(14, FontWeight::Medium))).width();
    const double month = sizeOf(Text(QStringLiteral("Month")).font(Fonts::ui(14, FontWeight::Medium))).width();
    EXPECT_EQ(seg.height(), 40);
    EXPECT_NEAR(seg.width(), week + 32 + month + 32 + 2 + 8, 0.01);
    EXPECT_EQ(sizeOf(SettingsSegmented(QStringLiteral("Range"), {}, Binding<QVariant>::constant({}))), QSizeF(8, 8));

    auto tile = [](std::optional<double> minHeight) {
        return SettingsTile({.title = QStringLiteral("Mic"), .minHeight = minHeight, .action = [] {}});
    };
    const double line = sizeOf(Text(QStringLiteral("Mic")).font(Fonts::ui(16, FontWeight::Medium)).lineLimit(1)).height();
    EXPECT_NEAR(sizeOf(tile(std::nullopt)).height(), line + 28, 0.01);
    EXPECT_EQ(sizeOf(tile(72.0)).height(), 72);

    EXPECT_EQ(sizeOf(SettingsLevelMeter(0.5f)), QSizeF(18, 39.5));
    EXPECT_EQ(sizeOf(SettingsMenuList({}, 240, [](int) {})), QSizeF(240, 12));
}

TEST(SettingsKit, CardCornerToastIconAndMeterBars)
{
    const QImage card = render(SettingsCard(20, {Text(QStringLiteral("Row")).frame(200, 60)}).frame(300, 100));
    EXPECT_TRUE(near(at(card, 0.5, 0.5), Qt::black));                                  // outside the rounded corner
    EXPECT_TRUE(near(at(card, 150, 50), QColor(0x2B, 0x2F, 0x32)));                   // the raised fill
    EXPECT_TRUE(near(at(card, 150, 20.25), over(Qt::white, 0.07, QColor(0x2B, 0x2F, 0x32)), 4)); // the edge inside

    // The toast's icon is drawn in the bright mint, 18 points in from its leading edge.
    const QImage toast = render(Toast({QStringLiteral("Copied"), SVGIcon::plus()}), Qt::black);
    const double mid = toast.height() / 4.0; // half the height, in points at scale 2
    EXPECT_TRUE(near(at(toast, 18 + 9, mid), QColor(0x45, 0xF0, 0xBC), 6));
    EXPECT_TRUE(near(at(toast, 10, mid), QColor(0x0B, 0x0C, 0x0D)));

    const std::vector<std::pair<float, int>> lit = {{0, 0}, {0.5f, 4}, {0.07f, 0}, {0.0715f, 1}, {0.93f, 7}, {1, 7}, {3, 7}, {-1, 0}};
    for (const auto& [level, bars] : lit)
        EXPECT_EQ(litBars(level), bars) << level;
    EXPECT_EQ(levelPercentText(0.999f), QStringLiteral("99 percent"));
    EXPECT_EQ(levelPercentText(0.625f), QStringLiteral("62 percent"));
    const QImage meter = render(SettingsLevelMeter(0.5f));
    // Bars from the top: 0 is bar 6 (unlit), the bottom bar (lit) at y 36 + 1.75.
    EXPECT_TRUE(near(at(meter, 9, 1.75), over(Qt::white, 0.1, Qt::black)));
    EXPECT_TRUE(near(at(meter, 9, 37.75), over(QColor(0x45, 0xF0, 0xBC), 1 * 0.45 / 7 + 0.55, Qt::black), 4));
}

TEST(SettingsKit, ClicksThatCountAndClicksThatDoNot)
{
    int runs = 0;
    bool enabled = false;
    Clicker c([&] {
        return VStack(HAlign::Leading, 10,
                      {
                          SettingsButton(QStringLiteral("Off button"), std::nullopt, CalmButtonStyle::Primary, enabled, std::nullopt, [&] { ++runs; }),
                          SettingsTile({.title = QStringLiteral("Dim tile"),
                                        .enabled = false,
                                        .action = [&] { runs += 10; }}),
                      });
    });
    c.click(c.frameOf(QStringLiteral("Off button")).center());
    EXPECT_EQ(runs, 0);
    c.click(c.frameOf(QStringLiteral("Dim tile")).center());
    EXPECT_EQ(runs, 10); // a dimmed tile still runs its action

    QVariant selection = 9;
    Clicker seg([&] {
        return SettingsSegmented(QStringLiteral("Range"), {{1, QStringLiteral("Week")}, {2, QStringLiteral("Month")}},
                                 {[&] { return selection; }, [&](const QVariant& v) { selection = v; }});
    });
    EXPECT_FALSE(hasTrait(findAccessible(seg.host.accessibilityTree(), QStringLiteral("Week"))->traits, Trait::Selected));
    seg.click(seg.frameOf(QStringLiteral("Month")).center());
    EXPECT_EQ(selection, QVariant(2));
    EXPECT_TRUE(hasTrait(findAccessible(seg.host.accessibilityTree(), QStringLiteral("Month"))->traits, Trait::Selected));
}

TEST(ToastHost, ShowsInTheCornerAndNeverTakesAClick)
{
    int under = 0;
    std::optional<ToastMessage> message = ToastMessage{QStringLiteral("Copied"), SVGIcon::check()};
    Clicker c([&] {
        return ZStack({Button([&] { ++under; }, ColorView(Color::black()).frame({.maxWidth = kInfinity, .maxHeight = kInfinity})),
                       ToastHost(message)});
    });
    const QRectF toast = c.frameOf(QStringLiteral("Copied"));
    ASSERT_TRUE(toast.isValid());
    EXPECT_NEAR(toast.right(), 400 - 24, 0.5);
    EXPECT_NEAR(toast.bottom(), 300 - 24, 0.5);
    c.click(toast.center());
    EXPECT_EQ(under, 1);
}

TEST(ConfirmModal, ReturnConfirmsEscapeAndCancelDoNot)
{
    int confirmed = 0;
    Clicker c([] { return ColorView(Color::black()); }, {800, 600});
    auto present = [&](bool destructive) {
        c.clock.advance(2); // the last card has left
        c.host.renderNow();
        presentModal(c.host, ConfirmModal{QStringLiteral("Delete this?"), std::nullopt, QStringLiteral("Delete"), QStringLiteral("Cancel"),
                                          destructive, 440, [&] { ++confirmed; }}
                                 .body());
        c.host.renderNow();
        c.clock.advance(2); // the card has come in
        c.host.renderNow();
        ASSERT_TRUE(c.host.hasModal());
    };

    present(true);
    EXPECT_TRUE(c.host.key(Qt::Key_Escape, {}));
    EXPECT_FALSE(c.host.hasModal());
    EXPECT_EQ(confirmed, 0);

    present(true);
    c.host.key(Qt::Key_Return, {});
    EXPECT_FALSE(c.host.hasModal());
    EXPECT_EQ(confirmed, 1);

    // The modal layer keeps the card's controls as elements of their own.
    auto cancelButton = [&] { return c.frameOf(QStringLiteral("Cancel")).center(); };
    auto closeButton = [&] { return c.frameOf(QStringLiteral("Close")).center(); };
    auto deleteButton = [&] { return c.frameOf(QStringLiteral("Delete")).center(); };
    present(false);
    ASSERT_TRUE(c.frameOf(QStringLiteral("Cancel")).isValid());
    c.click(cancelButton());
    EXPECT_FALSE(c.host.hasModal());
    present(false);
    c.click(closeButton());
    EXPECT_FALSE(c.host.hasModal());
    EXPECT_EQ(confirmed, 1);

    present(false);
    c.click(deleteButton());
    EXPECT_FALSE(c.host.hasModal());
    EXPECT_EQ(confirmed, 2);
}

TEST(SettingsMenu, ListWidthsAndTheRenderHookAnchoring)
{
    SettingsMenuSpec spec;
    spec.label = QStringLiteral("Language");
    spec.choices = {{1, QStringLiteral("English"), std::nullopt}, {2, QStringLiteral("German"), std::nullopt}};
    spec.selection = Binding<QVariant>::constant(QVariant(1));
    EXPECT_EQ(spec.resolvedListWidth(), 208);
    spec.choices[1].detail = QStringLiteral("Deutsch");
    EXPECT_EQ(spec.resolvedListWidth(), 300);
    spec.listWidth = 150;
    EXPECT_EQ(spec.resolvedListWidth(), 150);
    spec.listWidth.reset();

    // A render with the menu named open draws its list right-aligned with the field, 6 points below.
    const View page = SettingsMenu(spec).padding(EdgeInsets{40, 300, 0, 0}).frame(600, 300, Alignment::topLeading());
    const QImage open = render(tovik::withScenario(page, std::make_shared<const tovik::RenderScenario>(tovik::RenderScenario{.shown = {.menuOpen = spec.label}})));
    // The field spans x 300…508, y 40…80; the 300-point list spans x 208…508 from y 86.
    const QColor menu(0x33, 0x37, 0x3A);
    EXPECT_TRUE(near(at(open, 302, 60), QColor(0x22, 0x25, 0x28))) << at(open, 302, 60).name().toStdString(); // the field
    EXPECT_TRUE(near(at(open, 300.75, 60), mint, 40)) << at(open, 300.75, 60).name().toStdString(); // its open border
    EXPECT_TRUE(near(at(open, 225, 89), menu)); // the list's top-left, inside
    EXPECT_TRUE(near(at(open, 490, 89), menu));
    EXPECT_FALSE(near(at(open, 215, 84), menu));                            // the 6-point gap
    EXPECT_FALSE(near(at(open, 203, 120), menu));                           // left of the list
    const QImage closed = render(page);
    EXPECT_FALSE(near(at(closed, 225, 89), menu));
}

TEST(SettingsMenu, OpensAsTheHostsPopupMenuAndClosesOnEscapeOrAPick)
{
    QVariant selection = 1;
    QVariant picked;
    SettingsMenuSpec spec;
    spec.label = QStringLiteral("Language");
    spec.choices = {{1, QStringLiteral("English"), std::nullopt}, {2, QStringLiteral("German"), std::nullopt}};
    spec.selection = {[&] { return selection; }, [&](const QVariant& v) { selection = v; }};
    spec.onPick = [&](const QVariant& v) {
        picked = v;
        EXPECT_EQ(selection, v);                            // the selection is written first
        EXPECT_FALSE(SettingsMenuState::openLabel().has_value()); // and the list is closed by then
    };

    // Without a window nothing opens and the field is closed again at once.
    Clicker hidden([&] { return SettingsMenu(spec); });
    hidden.click(hidden.frameOf(spec.label).center());
    EXPECT_EQ(hidden.host.popups().panel(), nullptr);
    EXPECT_FALSE(SettingsMenuState::openLabel().has_value());

    Clicker c([&] { return SettingsMenu(spec).padding(40); });
    c.host.show();
    QApplication::processEvents();
    c.host.renderNow();
    const QRectF field = c.frameOf(spec.label);
    c.click(field.center());
    FloatingPanel* panel = c.host.popups().panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->clickThrough());
    EXPECT_EQ(SettingsMenuState::openLabel(), spec.label);
    // The visible list (inside a 28-point margin) right-aligned with the field, 6 points below it.
    const QRect control(c.host.mapToGlobal(field.topLeft().toPoint()), field.size().toSize());
    const QSize content = panel->size() - QSize(56, 56);
    EXPECT_EQ(panel->pos(), QPoint(control.x() + control.width() - content.width() - 28, control.y() + control.height() + 6 - 28));

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(panel, &escape);
    EXPECT_EQ(c.host.popups().panel(), nullptr);
    EXPECT_FALSE(SettingsMenuState::openLabel().has_value());

    c.host.renderNow();
    c.click(field.center());
    ASSERT_NE(c.host.popups().panel(), nullptr);
    ViewHost& list = c.host.popups().panel()->host();
    list.renderNow();
    const AccessibilityNode* german = findAccessible(list.accessibilityTree(), QStringLiteral("German"));
    ASSERT_NE(german, nullptr);
    const QPointF at = german->frame.center(); // the press rebuilds the tree
    list.pointerPress(at);
    list.pointerRelease(at);
    EXPECT_EQ(picked, QVariant(2));
    EXPECT_EQ(c.host.popups().panel(), nullptr);
}

TEST(Surfaces, TealBodyWhiteContentAndTheHighlightsReach)
{
    const std::vector<std::pair<double, double>> reach = {{16, 3.0 / 64}, {1, 0.5}, {0.25, 0.5}, {0, 0.5}, {3, 0.25}};
    for (const auto& [radius, end] : reach)
        EXPECT_NEAR(TealSurface::highlightEnd(radius), end, 1e-12) << radius;

    // The content's foreground is white; the body is teal in both schemes.
    const View card = Shape::rect().fill().frame(20, 20).frame(200, 120).modifier(TealSurface{16});
    for (ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
        RenderOptions o;
        o.environment.colorScheme = scheme;
        const QImage image = renderImage(card.padding(40), o);
        EXPECT_TRUE(near(at(image, 140, 100), Qt::white));
        const QColor body = at(image, 60, 130);
        EXPECT_GT(body.green(), body.red() + 30) << "teal";
        EXPECT_EQ(body.alpha(), 255);
    }
    const QImage plain = render(Text(QStringLiteral("Card")).padding(20).modifier(CardSurface{16}).colorScheme(ColorScheme::Light), Qt::white);
    EXPECT_TRUE(near(at(plain, 3, plain.height() / 4.0), over(QColor(0x15, 0x1D, 0x20), 0.022, Qt::white), 2));
}
