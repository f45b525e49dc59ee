#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

#include "../support.h"
#include "ui/host/panels.h"
#include "ui/host/popup_presenter.h"
#include "ui/host/view_host.h"
#include "ui/interact/controls.h"
#include "ui/interact/focus.h"
#include "ui/interact/hover_surface.h"
#include "ui/layout/custom_layout.h"
#include "ui/render/fast_paths.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"
#include "ui/view/popup.h"

using namespace tovik::ui;
using namespace tovik::ui::test;

namespace {

View button(const QString& title, std::function<void()> action = [] {})
{
    return Button(std::move(action), Text(title).padding(6)).accessibilityLabel(title);
}

// The label of the element holding the focus, read as a screen reader reads it.
QString focusedName(const ViewHost& host)
{
    const auto path = accessiblePath(host.accessibilityTree(), [](const AccessibilityNode& n) { return n.focused; });
    if (!path)
        return {};
    const AccessibilityNode* n = &host.accessibilityTree();
    for (int i : *path)
        n = &n->children[size_t(i)];
    return n->label;
}

void send(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(w, &press);
}

void settle(ViewHost& host)
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        host.renderNow();
    }
}

// The names Tab visits, from where the focus is, `count` times.
QStringList tabWalk(ViewHost& host, int count, bool forward = true)
{
    QStringList seen;
    for (int i = 0; i < count; ++i) {
        host.moveFocus(forward);
        settle(host);
        seen << focusedName(host);
    }
    return seen;
}

} // namespace

// Every kind of control the kit offers: whether Tab stops on it, what a screen reader
// reads, and what Space and Return do on it.
TEST(Focus, EachControlKindIsFocusableNamedAndPressed)
{
    struct Case {
        const char* kind;
        std::function<View(int& presses)> make;
        bool focusable;
        QString role;
        QString name;
        bool enabled = true;
        bool selected = false;
        std::optional<bool> expanded;
        QString value;
    };
    const Case cases[] = {
        {"button", [](int& n) { return button(u"Save"_qs, [&n] { ++n; }); }, true, u"button"_qs, u"Save"_qs},
        {"button read by its label", [](int& n) { return Button([&n] { ++n; }, Text(u"Open"_qs)); }, true, u"button"_qs,
         u"Open"_qs},
        {"disabled button", [](int& n) { return button(u"Send"_qs, [&n] { ++n; }).disabled(); }, false, u"button"_qs,
         u"Send"_qs, false},
        {"switch",
         [](int& n) {
             return button(u"Sounds"_qs, [&n] { ++n; }).accessibilityValue(u"On"_qs).accessibilityAddTraits(Trait::IsToggle);
         },
         true, u"switch"_qs, u"Sounds"_qs, true, false, std::nullopt, u"On"_qs},
        {"tab",
         [](int& n) {
             return button(u"Week"_qs, [&n] { ++n; }).accessibilityRole(AccessibilityRole::Tab).accessibilityAddTraits(Trait::Selected);
         },
         true, u"tab"_qs, u"Week"_qs, true, true},
        {"menu field",
         [](int& n) { return button(u"Language"_qs, [&n] { ++n; }).modifier(Popup::menu(false, Text(u"x"_qs), {})); }, true,
         u"button"_qs, u"Language"_qs, true, false, false},
        {"menu item", [](int& n) { return button(u"English"_qs, [&n] { ++n; }).environment(menuItemsKey(), true); }, true,
         u"menu item"_qs, u"English"_qs},
        {"skipped", [](int& n) { return button(u"Hidden"_qs, [&n] { ++n; }).focusable(false); }, false, u"button"_qs,
         u"Hidden"_qs},
        {"text field", [](int&) { return TextField({Binding<QString>::constant(u"hi"_qs), u"Search"_qs}).frame(120, 24); },
         true, u"text field"_qs, u"Search"_qs, true, false, std::nullopt, u"hi"_qs},
        {"status line", [](int&) { return Text(u"Copied"_qs).accessibilityAnnouncement(u"Copied"_qs); }, false, u"status"_qs,
         u"Copied"_qs},
        {"button inside an element read alone",
         [](int& n) {
             return VStack({Text(u"A room"_qs), button(u"Picture"_qs, [&n] { ++n; })})
                 .accessibilityElement(AccessibilityChildren::Ignore)
                 .accessibilityLabel(u"Room 1 of 3"_qs);
         },
         true, u"group"_qs, u"Room 1 of 3"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        int presses = 0;
        ViewHost host([&] { return VStack({c.make(presses), Spacer()}); });
        host.resize(300, 200);
        host.renderNow();
        const AccessibilityNode* n = findAccessible(host.accessibilityTree(), c.name);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->role, c.role);
        EXPECT_EQ(n->enabled, c.enabled);
        EXPECT_EQ(hasTrait(n->traits, Trait::Selected), c.selected);
        EXPECT_EQ(n->expanded, c.expanded);
        EXPECT_EQ(n->value, c.value);
        EXPECT_EQ(host.moveFocus(true), c.focusable);
        if (!c.focusable)
            continue;
        settle(host);
        EXPECT_FALSE(host.focusedId().isEmpty());
        if (c.role == u"text field"_qs)
            continue; // its editor takes the keys itself
        EXPECT_EQ(focusedName(host), c.name);
        EXPECT_TRUE(host.key(Qt::Key_Space, {}));
        EXPECT_TRUE(host.key(Qt::Key_Return, {}));
        EXPECT_EQ(presses, 2);
    }
}

TEST(Focus, TabFollowsTheLayoutWrapsAndSkips)
{
    ViewHost host([] {
        return VStack({HStack({button(u"A"_qs), button(u"B"_qs)}),
                       VStack({button(u"Skipped"_qs), button(u"Also skipped"_qs)}).focusable(false),
                       button(u"Off"_qs).disabled(), button(u"C"_qs), Spacer()});
    });
    host.resize(300, 300);
    host.renderNow();
    EXPECT_EQ(tabWalk(host, 4), QStringList({u"A"_qs, u"B"_qs, u"C"_qs, u"A"_qs}));
    EXPECT_EQ(tabWalk(host, 2, false), QStringList({u"C"_qs, u"B"_qs}));
    // The Tab key itself, as Qt delivers it to the widget, goes the same way and stays in the host.
    send(&host, Qt::Key_Tab);
    settle(host);
    EXPECT_EQ(focusedName(host), u"C"_qs);
    send(&host, Qt::Key_Backtab, Qt::ShiftModifier);
    settle(host);
    EXPECT_EQ(focusedName(host), u"B"_qs);

    // A click moves where Tab goes on from and hides the ring; keys then go to the window.
    int shortcut = 0;
    ViewHost clicked([&] {
        return VStack({button(u"One"_qs), button(u"Two"_qs), Spacer()}).keyboardShortcut({Qt::Key_Return, {}}, [&] { ++shortcut; });
    });
    clicked.resize(200, 200);
    clicked.renderNow();
    const QRectF one = findAccessible(clicked.accessibilityTree(), u"One"_qs)->frame;
    clicked.pointerPress(one.center());
    clicked.pointerRelease(one.center());
    settle(clicked);
    EXPECT_TRUE(focusedName(clicked).isEmpty() || !clicked.focusVisible());
    EXPECT_TRUE(clicked.key(Qt::Key_Return, {}));
    EXPECT_EQ(shortcut, 1);
    clicked.moveFocus(true);
    settle(clicked);
    EXPECT_EQ(focusedName(clicked), u"Two"_qs);
}

// A control that goes while it holds the focus (a Cancel that is only there while a download
// runs) hands it to the stop after it, else the one before, instead of dropping it.
TEST(Focus, TheFocusOfAControlThatGoesMovesToItsNeighbour)
{
    bool cancelShown = true, lastShown = true;
    ViewHost host([&] {
        std::vector<View> row{button(u"First"_qs)};
        if (cancelShown)
            row.push_back(button(u"Cancel"_qs));
        if (lastShown)
            row.push_back(button(u"Continue"_qs));
        row.push_back(Spacer());
        return VStack(std::move(row));
    });
    host.resize(300, 300);
    host.renderNow();
    EXPECT_EQ(tabWalk(host, 2), QStringList({u"First"_qs, u"Cancel"_qs}));
    cancelShown = false;
    host.invalidate();
    settle(host);
    EXPECT_EQ(focusedName(host), u"Continue"_qs) << "the stop that followed it";
    EXPECT_TRUE(host.focusVisible());
    lastShown = false;
    host.invalidate();
    settle(host);
    EXPECT_EQ(focusedName(host), u"First"_qs) << "none after it: the one before";
}

TEST(Focus, TheRingIsDrawnInTheEnvironmentsColourForEachAppearance)
{
    for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
        ViewHost host([] {
            return VStack({button(u"Ring"_qs).frame(80, 30), Spacer()})
                .padding(20)
                .environment(focusRingColorKey(), Color(QColor(255, 0, 0), QColor(0, 255, 0)));
        });
        Environment env;
        env.colorScheme = scheme;
        host.setEnvironment(env);
        host.resize(200, 120);
        host.renderNow();
        const QRectF frame = findAccessible(host.accessibilityTree(), u"Ring"_qs)->frame;
        const QColor before = host.image().pixelColor(int(frame.center().x() * host.devicePixelRatioF()),
                                                      int((frame.top() - 3) * host.devicePixelRatioF()));
        host.moveFocus(true);
        settle(host);
        const double s = host.devicePixelRatioF();
        const QColor ring = host.image().pixelColor(int(frame.center().x() * s), int((frame.top() - 3) * s));
        EXPECT_NE(ring, before);
        EXPECT_EQ(ring, scheme == ColorScheme::Light ? QColor(255, 0, 0) : QColor(0, 255, 0));
    }
}

// The ring lies around a control clipped to its own shape, inside a card cut to its frame,
// in a row filling a scroll view's width and under a scale: no clip of the control's own
// cuts it. Drawn over the tree, it is repainted and erased exactly as a whole paint draws it.
TEST(Focus, TheRingShowsAroundClippedControlsAndIsRepaintedExactly)
{
    const QColor ringColour(255, 0, 0);
    const QStringList names = {u"Clipped"_qs, u"Carded"_qs, u"Row 0"_qs, u"Row 1"_qs, u"Row 2"_qs,
                               u"Row 3"_qs,   u"Row 4"_qs,  u"Scaled"_qs};
    const auto walk = [&](bool partial) {
        const FastPathScope repaint(FastPath::partialRepaint, partial);
        ViewHost host([] {
            std::vector<View> rows;
            for (int i = 0; i < 5; ++i)
                rows.push_back(Button([] {}, Text(QStringLiteral("Row %1").arg(i)).frame({.maxWidth = kInfinity, .minHeight = 30, .maxHeight = 30}))
                                   .accessibilityLabel(QStringLiteral("Row %1").arg(i)));
            return VStack(HAlign::Center, 20,
                          {button(u"Clipped"_qs).background(ColorView(Color::rgb(0, 90, 0))).clipShape(Shape::roundedRect(8)),
                           VStack({button(u"Carded"_qs).frame({.maxWidth = kInfinity})}).background(ColorView(Color::rgb(0, 0, 90))).clipped(),
                           ScrollView(VStack(HAlign::Leading, 0, std::move(rows)).padding(Edge::Vertical, 5)).frame(160, 70),
                           button(u"Scaled"_qs).clipped().scaleEffect(1.5), Spacer()})
                .padding(24)
                .environment(focusRingColorKey(), Color(QColor(255, 0, 0)));
        });
        host.resize(240, 330);
        host.renderNow();
        const QImage unfocused = host.image();
        std::vector<QImage> shots;
        QRectF last;
        for (const QString& name : names) {
            host.moveFocus(true);
            settle(host);
            EXPECT_EQ(focusedName(host), name);
            // Three points out from each side, where the ring's stroke runs (the scale takes
            // the control's frame with it).
            QRectF f = findAccessible(host.accessibilityTree(), name)->frame;
            if (name == u"Scaled"_qs)
                f = QTransform::fromTranslate(f.center().x(), f.center().y()).scale(1.5, 1.5).translate(-f.center().x(), -f.center().y()).mapRect(f);
            const double out = name == u"Scaled"_qs ? 4.5 : 3;
            const double s = host.devicePixelRatioF();
            const auto at = [&](const QImage& image, QPointF p) { return image.pixelColor(int(p.x() * s), int(p.y() * s)); };
            for (const QPointF p : {QPointF(f.center().x(), f.top() - out), QPointF(f.center().x(), f.bottom() + out),
                                    QPointF(f.left() - out, f.center().y()), QPointF(f.right() + out, f.center().y())})
                EXPECT_EQ(at(host.image(), p), ringColour) << name.toStdString() << " at " << p.x() << "," << p.y();
            // The ring it left is gone (where nothing scrolled).
            if (name == u"Carded"_qs || name == u"Row 0"_qs) {
                EXPECT_EQ(at(host.image(), QPointF(last.center().x(), last.top() - 3)),
                          at(unfocused, QPointF(last.center().x(), last.top() - 3)))
                    << "the ring before " << name.toStdString() << " stays";
            }
            last = f;
            shots.push_back(host.image());
        }
        return shots;
    };
    const std::vector<QImage> partial = walk(true);
    const std::vector<QImage> whole = walk(false);
    ASSERT_EQ(partial.size(), whole.size());
    for (size_t i = 0; i < partial.size(); ++i)
        EXPECT_TRUE(partial[i] == whole[i]) << "repainted in part, the frame at " << names[int(i)].toStdString() << " differs";
}

// A list: one Tab stop, entered on its selected row; the arrows, Home/End and Page Up/Down
// move in it, and a row moved to is scrolled into sight.
TEST(Focus, AListIsOneStopMovedThroughWithArrows)
{
    int upShortcut = 0;
    int selected = 3;
    ViewHost host([&] {
        std::vector<View> rows;
        for (int i = 0; i < 40; ++i)
            rows.push_back(Button([] {}, Text(QStringLiteral("Row %1").arg(i)).frame({.maxWidth = kInfinity, .minHeight = 20, .maxHeight = 20}))
                               .accessibilityAddTraits(i == selected ? Trait::Selected : Trait::None)
                               .id(QStringLiteral("row%1").arg(i)));
        return VStack({button(u"Before"_qs),
                       ScrollView(VStack(HAlign::Leading, 0, std::move(rows)).focusGroup(FocusGroupKind::Vertical))
                           .frame(200, 100),
                       button(u"After"_qs), Spacer()})
            .keyboardShortcut({Qt::Key_Left, {}}, [&] { ++upShortcut; });
    });
    host.resize(300, 300);
    host.renderNow();
    EXPECT_EQ(tabWalk(host, 3), QStringList({u"Before"_qs, u"Row 3"_qs, u"After"_qs}));
    tabWalk(host, 1, false);
    struct Step {
        int key;
        QString expected;
    };
    const Step steps[] = {
        {Qt::Key_Down, u"Row 4"_qs}, {Qt::Key_Up, u"Row 3"_qs},   {Qt::Key_End, u"Row 39"_qs},
        {Qt::Key_Home, u"Row 0"_qs}, {Qt::Key_PageDown, u"Row 5"_qs}, {Qt::Key_PageUp, u"Row 0"_qs},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(host.key(s.key, {})) << s.expected.toStdString();
        settle(host);
        EXPECT_EQ(focusedName(host), s.expected);
    }
    // At the top, Up has nowhere to go; the sideways keys are not the list's and reach the window.
    EXPECT_FALSE(host.key(Qt::Key_Up, {}));
    EXPECT_TRUE(host.key(Qt::Key_Left, {}));
    EXPECT_EQ(upShortcut, 1);
    host.key(Qt::Key_End, {});
    settle(host);
    const AccessibilityNode* last = findAccessible(host.accessibilityTree(), u"Row 39"_qs);
    ASSERT_NE(last, nullptr);
    EXPECT_GE(last->frame.top(), findAccessible(host.accessibilityTree(), u"Before"_qs)->frame.bottom());
    EXPECT_LE(last->frame.bottom(), findAccessible(host.accessibilityTree(), u"After"_qs)->frame.top());
    // Tab leaves the list at once, and comes back to the row it left.
    EXPECT_EQ(tabWalk(host, 2), QStringList({u"After"_qs, u"Before"_qs}));
    EXPECT_EQ(tabWalk(host, 1), QStringList({u"Row 39"_qs}));
    // A selection moved from elsewhere (the sidebar's section, a tab chosen by a link) is
    // where Tab comes back to.
    EXPECT_EQ(tabWalk(host, 2), QStringList({u"After"_qs, u"Before"_qs}));
    selected = 10;
    host.invalidate();
    settle(host);
    EXPECT_EQ(tabWalk(host, 1), QStringList({u"Row 10"_qs}));
}

TEST(Focus, TabsMoveSidewaysAndLeaveOtherKeysToTheWindow)
{
    int chosen = -1;
    int downShortcut = 0;
    ViewHost host([&] {
        std::vector<View> tabs;
        for (int i = 0; i < 3; ++i)
            tabs.push_back(button(QStringList{u"Day"_qs, u"Week"_qs, u"Month"_qs}[i], [&chosen, i] { chosen = i; })
                               .accessibilityRole(AccessibilityRole::Tab)
                               .accessibilityAddTraits(chosen == i ? Trait::Selected : Trait::None));
        return VStack({HStack(std::move(tabs)).focusGroup(FocusGroupKind::Horizontal).accessibilityElement(AccessibilityChildren::Contain)
                           .accessibilityRole(AccessibilityRole::TabList),
                       Spacer()})
            .keyboardShortcut({Qt::Key_Down, {}}, [&] { ++downShortcut; });
    });
    host.resize(300, 100);
    host.renderNow();
    host.moveFocus(true);
    settle(host);
    EXPECT_EQ(focusedName(host), u"Day"_qs);
    host.key(Qt::Key_Right, {});
    host.key(Qt::Key_Right, {});
    settle(host);
    EXPECT_EQ(focusedName(host), u"Month"_qs);
    EXPECT_TRUE(host.key(Qt::Key_Space, {}));
    settle(host);
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(findAccessible(host.accessibilityTree(), u"Month"_qs)->role, u"tab"_qs);
    EXPECT_EQ(host.accessibilityTree().children.front().role, u"tab list"_qs);
    EXPECT_TRUE(host.key(Qt::Key_Down, {}));
    EXPECT_EQ(downShortcut, 1);
}

// A modal keeps Tab inside it and hides what is under it; closed, it gives the focus back.
TEST(Focus, AModalTrapsTheFocusAndGivesItBackToItsOpener)
{
    ViewHost* self = nullptr;
    int saved = 0;
    ViewHost host([&] {
        return VStack({button(u"Page"_qs),
                       button(u"Open"_qs,
                              [&] {
                                  self->presentModal({VStack({button(u"Save"_qs, [&] { ++saved; }), button(u"Cancel"_qs)}).padding(20)});
                              }),
                       Spacer()});
    });
    self = &host;
    host.resize(400, 300);
    host.renderNow();
    tabWalk(host, 2);
    ASSERT_EQ(focusedName(host), u"Open"_qs);
    host.key(Qt::Key_Return, {});
    settle(host);
    // Under the modal: nothing in the tree, nothing for Tab.
    EXPECT_EQ(findAccessible(host.accessibilityTree(), u"Page"_qs), nullptr);
    ASSERT_EQ(host.accessibilityTree().children.size(), 1u);
    EXPECT_EQ(host.accessibilityTree().children.front().role, u"dialog"_qs);
    EXPECT_TRUE(host.accessibilityTree().children.front().modal);
    EXPECT_EQ(focusedName(host), u"Save"_qs);
    EXPECT_EQ(tabWalk(host, 3), QStringList({u"Cancel"_qs, u"Save"_qs, u"Cancel"_qs}));
    EXPECT_EQ(tabWalk(host, 2, false), QStringList({u"Save"_qs, u"Cancel"_qs}));
    host.key(Qt::Key_Escape, {});
    settle(host);
    EXPECT_FALSE(host.hasModal());
    EXPECT_EQ(focusedName(host), u"Open"_qs);
    EXPECT_NE(findAccessible(host.accessibilityTree(), u"Page"_qs), nullptr);
    EXPECT_EQ(saved, 0);

    // What only shows over a modal (a toast) is read with it; what lies under it is not.
    ViewHost layered([] {
        return ZStack({Text(u"Under"_qs), Text(u"Dialog"_qs).accessibilityAddTraits(Trait::Modal), Text(u"Over"_qs),
                       Text(u"Copied"_qs).allowsHitTesting(false)});
    });
    layered.resize(200, 100);
    layered.renderNow();
    EXPECT_EQ(findAccessible(layered.accessibilityTree(), u"Under"_qs), nullptr);
    EXPECT_NE(findAccessible(layered.accessibilityTree(), u"Dialog"_qs), nullptr);
    EXPECT_NE(findAccessible(layered.accessibilityTree(), u"Copied"_qs), nullptr);
    EXPECT_EQ(findAccessible(layered.accessibilityTree(), u"Over"_qs), nullptr);
}

// A modal that opens with its window takes the focus (its ring waits for the first Tab, which
// shows it where it is), and when it closes with no opener the window's first stop has it.
TEST(Focus, AModalOpeningWithItsWindowTakesTheFocusAndLeavesItOnTheWindow)
{
    ViewHost host([] { return VStack({button(u"Page"_qs), button(u"Other"_qs), Spacer()}); });
    host.presentModal({VStack({button(u"Save"_qs), button(u"Cancel"_qs)}).padding(20)});
    host.resize(400, 300);
    host.renderNow();
    settle(host);
    EXPECT_EQ(focusedName(host), u"Save"_qs);
    EXPECT_FALSE(host.focusVisible());
    EXPECT_EQ(tabWalk(host, 2), QStringList({u"Save"_qs, u"Cancel"_qs}));
    host.dismissModal();
    settle(host);
    EXPECT_FALSE(host.hasModal());
    EXPECT_EQ(focusedName(host), u"Page"_qs);
    EXPECT_EQ(tabWalk(host, 1), QStringList({u"Other"_qs}));
}

namespace {
// Draws whether it is lit as its value, for the tests to read.
struct LitValue {
    View body(const ButtonConfiguration& c) const { return c.label.accessibilityValue(c.isHovered ? u"lit"_qs : u"dim"_qs); }
};
} // namespace

// What the pointer over a control shows, the keyboard's focus on it shows: the style of a group's
// button the arrows hold and a hover surface around the focused control see it as hovered, and a
// tip shows and describes it.
TEST(Focus, TheKeyboardsFocusShowsWhatTheHoverShows)
{
    ViewHost host([] {
        return VStack({button(u"First"_qs),
                       HStack({button(u"Styled"_qs).buttonStyle(LitValue{}), button(u"Alone"_qs)})
                           .focusGroup(FocusGroupKind::Horizontal),
                       button(u"Alone"_qs).buttonStyle(LitValue{}).accessibilityLabel(u"Plain"_qs),
                       HoverSurface(HStack({Text(u"Row"_qs), button(u"Act"_qs)}),
                                    [](const ButtonConfiguration& c) {
                                        return c.label.accessibilityElement(AccessibilityChildren::Contain)
                                            .accessibilityLabel(u"Surface"_qs)
                                            .accessibilityValue(c.isHovered ? u"lit"_qs : u"dim"_qs);
                                    }),
                       Text(u"(i)"_qs).help(u"What this number means"_qs).focusable(true).accessibilityLabel(u"About"_qs),
                       Spacer()});
    });
    host.resize(400, 300);
    host.renderNow();
    const auto value = [&](const QString& name) { return findAccessible(host.accessibilityTree(), name)->value; };
    EXPECT_EQ(findAccessible(host.accessibilityTree(), u"About"_qs)->description, u"What this number means"_qs);
    tabWalk(host, 1);
    EXPECT_EQ(value(u"Styled"_qs), u"dim"_qs);
    EXPECT_EQ(value(u"Surface"_qs), u"dim"_qs);
    tabWalk(host, 1);
    EXPECT_EQ(value(u"Styled"_qs), u"lit"_qs); // a group's member the focus is on
    tabWalk(host, 1);
    EXPECT_EQ(focusedName(host), u"Plain"_qs);
    EXPECT_EQ(value(u"Styled"_qs), u"dim"_qs);
    EXPECT_EQ(value(u"Plain"_qs), u"dim"_qs); // a button alone shows its ring
    tabWalk(host, 1);
    EXPECT_EQ(value(u"Surface"_qs), u"lit"_qs);
    tabWalk(host, 1);
    EXPECT_EQ(focusedName(host), u"About"_qs);
    EXPECT_EQ(value(u"Surface"_qs), u"dim"_qs);
    EXPECT_EQ(QToolTip::text(), u"What this number means"_qs);
}

// A menu opened from the keyboard takes the arrows, a letter and Return, and is read as a
// menu of menu items; the focus stays on the field that opened it.
TEST(Focus, AMenuMovesWithArrowsAndLettersAndIsReadAsAMenu)
{
    bool open = false;
    QString picked;
    ViewHost host([&] {
        std::vector<View> rows;
        for (const QString& name : {u"English"_qs, u"French"_qs, u"German"_qs, u"Greek"_qs})
            rows.push_back(button(name, [&, name] {
                picked = name;
                open = false;
            }));
        return VStack({button(u"Language"_qs, [&] { open = !open; })
                           .modifier(Popup::menu(open, VStack(HAlign::Leading, 0, std::move(rows)), [&] { open = false; })),
                       Spacer()});
    });
    host.resize(300, 300);
    host.show();
    host.renderNow();
    host.moveFocus(true);
    host.key(Qt::Key_Space, {});
    // (No turn of the event loop here: the offscreen platform would make the panel the
    // active window, and the menu closes when its window loses the keyboard.)
    const auto settle = [](ViewHost& h) {
        h.invalidate();
        h.renderNow();
    };
    settle(host);
    ASSERT_NE(host.popups().panel(), nullptr);
    ViewHost& menu = host.popups().panel()->host();
    settle(menu);
    EXPECT_TRUE(findAccessible(host.accessibilityTree(), u"Language"_qs)->expanded.value_or(false));
    const AccessibilityNode& list = menu.accessibilityTree().children.front();
    EXPECT_EQ(list.role, u"menu"_qs);
    ASSERT_EQ(list.children.size(), 4u);
    for (const AccessibilityNode& item : list.children)
        EXPECT_EQ(item.role, u"menu item"_qs);
    EXPECT_EQ(focusedName(menu), u"English"_qs);
    // Keys typed in the window reach the menu.
    send(&host, Qt::Key_Down);
    settle(menu);
    EXPECT_EQ(focusedName(menu), u"French"_qs);
    send(&host, Qt::Key_G);
    settle(menu);
    EXPECT_EQ(focusedName(menu), u"German"_qs);
    send(&host, Qt::Key_G);
    settle(menu);
    EXPECT_EQ(focusedName(menu), u"Greek"_qs);
    send(&host, Qt::Key_Down); // a menu wraps round
    settle(menu);
    EXPECT_EQ(focusedName(menu), u"English"_qs);
    send(&host, Qt::Key_Up);
    send(&host, Qt::Key_Return);
    settle(host);
    EXPECT_EQ(picked, u"Greek"_qs);
    EXPECT_EQ(host.popups().panel(), nullptr);
    EXPECT_EQ(focusedName(host), u"Language"_qs);
    host.hide();
}

// Native editors stand in the Tab chain between the views, and a screen reader names them.
TEST(Focus, TextFieldsTakePartInTheTabChain)
{
    QString first, second;
    ViewHost host([&] {
        return VStack({TextField({{[&] { return first; }, [&](const QString& t) { first = t; }}, u"Name"_qs}).frame(150, 24),
                       TextField({{[&] { return second; }, [&](const QString& t) { second = t; }}, u"Expansion"_qs,
                                  TextFieldKind::MultiLine, std::nullopt, Color::rgb(154, 162, 165), -1, u"Replacement text"_qs})
                           .frame(150, 60),
                       button(u"Add"_qs), Spacer()});
    });
    host.resize(300, 300);
    host.show();
    QApplication::setActiveWindow(&host);
    settle(host);
    const auto line = host.findChildren<QLineEdit*>();
    ASSERT_EQ(line.size(), 1);
    EXPECT_EQ(line.front()->accessibleName(), u"Name"_qs);
    host.moveFocus(true);
    settle(host);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_EQ(focus, line.front());
    // What is typed rebuilds the window; the field reached by Tab keeps the keyboard.
    for (const QChar c : u"Ada"_qs) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(focus, &press);
    }
    host.invalidate();
    settle(host);
    EXPECT_EQ(first, u"Ada"_qs);
    ASSERT_EQ(QApplication::focusWidget(), line.front());
    // Tab from inside the native editor goes to the second field, then to the button.
    send(focus, Qt::Key_Tab);
    settle(host);
    focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->accessibleName(), u"Replacement text"_qs);
    send(focus, Qt::Key_Tab);
    settle(host);
    EXPECT_EQ(QApplication::focusWidget(), &host);
    EXPECT_EQ(focusedName(host), u"Add"_qs);
    host.hide();
}

TEST(Focus, LiveTextIsAnnouncedWhenItAppearsOrChanges)
{
    QString status;
    ViewHost host([&] { return VStack({Text(u"Page"_qs), Text(status).accessibilityAnnouncement(status), Spacer()}); });
    host.resize(200, 100);
    QStringList spoken;
    QObject::connect(&host, &ViewHost::announced, [&](const QString& text) { spoken << text; });
    host.renderNow();
    EXPECT_TRUE(spoken.isEmpty());
    for (const QString& next : {u"Copied"_qs, u"Copied"_qs, u"Saved"_qs}) {
        status = next;
        host.invalidate();
        host.renderNow();
    }
    EXPECT_EQ(spoken, QStringList({u"Copied"_qs, u"Saved"_qs}));
}

// A screen reader presses the element it names, even where another view covers its centre (a
// row scrolled under a pinned one); a pointer press there goes to what is on top.
TEST(Focus, AScreenReadersPressReachesACoveredButton)
{
    int under = 0;
    int over = 0;
    ViewHost host([&] {
        return button(QStringLiteral("Under"), [&] { ++under; })
            .frame(200, 40)
            .overlay(button(QStringLiteral("Over"), [&] { ++over; }).frame(200, 40));
    });
    host.resize(300, 100);
    settle(host);
    const AccessibilityNode* node = findAccessible(host.accessibilityTree(), QStringLiteral("Under"));
    ASSERT_NE(node, nullptr);
    host.accessibilityPress(*node);
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over, 0);
    host.pointerPress(node->frame.center());
    host.pointerRelease(node->frame.center());
    EXPECT_EQ(over, 1) << "the pointer presses what is on top";
}

// A view placed with a claim takes the focus once (a list's row reached by a key past the
// rows built), its group remembering it; one under an open modal gets nothing.
TEST(Focus, AClaimTakesTheFocusOnceAndNotFromUnderAModal)
{
    bool claiming = false;
    bool modal = false;
    int served = 0;
    ViewHost host([&] {
        // The claim stays on the view when it stops asking: its identity (and the focus) stays.
        std::function<void()> serve;
        if (claiming)
            serve = [&] {
                ++served;
                claiming = false;
            };
        const View far = button(u"Far"_qs).claimFocus(serve);
        std::vector<View> layers{VStack({button(u"First"_qs),
                                         VStack({button(u"Near"_qs), far}).focusGroup(FocusGroupKind::Vertical),
                                         button(u"Last"_qs), Spacer()})};
        if (modal)
            layers.push_back(button(u"Dialog"_qs).accessibilityAddTraits(Trait::Modal));
        return ZStack(std::move(layers));
    });
    host.resize(300, 300);
    settle(host);
    tabWalk(host, 1);
    ASSERT_EQ(focusedName(host), u"First"_qs);
    claiming = true;
    host.invalidate();
    settle(host);
    EXPECT_EQ(focusedName(host), u"Far"_qs);
    EXPECT_EQ(served, 1);
    EXPECT_EQ(tabWalk(host, 2), QStringList({u"Last"_qs, u"First"_qs}));
    EXPECT_EQ(tabWalk(host, 1), QStringList({u"Far"_qs})) << "the group remembers the claimed member";
    EXPECT_EQ(served, 1);

    modal = true;
    host.invalidate();
    settle(host);
    tabWalk(host, 1);
    ASSERT_EQ(focusedName(host), u"Dialog"_qs);
    claiming = true;
    host.invalidate();
    settle(host);
    EXPECT_EQ(focusedName(host), u"Dialog"_qs);
    EXPECT_EQ(served, 1);
}

// Of the claims placed together the first with a control inside takes the focus, a group's
// stop being its chosen member. One that keeps the ring as it was places the focus without
// it after a click (the screen reader still hears it), and the first Tab then shows it there.
TEST(Focus, TheFirstClaimWithAControlTakesItAndKeepsTheRingAsItWas)
{
    bool claiming = false;
    int served = 0;
    ViewHost host([&] {
        std::function<void()> serve;
        if (claiming)
            serve = [&] {
                ++served;
                claiming = false;
            };
        const View row = HStack({button(u"Near"_qs),
                                 button(u"Chosen"_qs).accessibilityAddTraits(Trait::Selected)})
                             .focusGroup(FocusGroupKind::Horizontal);
        return VStack({button(u"Top"_qs), Text(u"Nothing to press"_qs).claimFocus(serve, ClaimRing::AsBefore),
                       row.claimFocus(serve, ClaimRing::AsBefore), button(u"Last"_qs).claimFocus(serve, ClaimRing::AsBefore),
                       Spacer()});
    });
    host.resize(300, 300);
    settle(host);
    host.pointerPress({150, 290});
    host.pointerRelease({150, 290});
    claiming = true;
    host.invalidate();
    settle(host);
    EXPECT_EQ(focusedName(host), u"Chosen"_qs);
    EXPECT_EQ(served, 1);
    EXPECT_FALSE(host.focusVisible()) << "after a click the claim shows no ring";
    EXPECT_EQ(tabWalk(host, 2), QStringList({u"Chosen"_qs, u"Last"_qs})) << "the first Tab shows the claimed stop";
    EXPECT_TRUE(host.focusVisible());

    // A keyboard user's claim shows its ring at once.
    claiming = true;
    host.invalidate();
    settle(host);
    EXPECT_EQ(focusedName(host), u"Chosen"_qs);
    EXPECT_TRUE(host.focusVisible());
    EXPECT_EQ(tabWalk(host, 1), QStringList({u"Last"_qs}));
}
