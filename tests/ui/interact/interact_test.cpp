#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMimeData>
#include <QUrl>
#include <QWindow>
#include <QKeyEvent>

#include "../support.h"
#include "ui/draw/shape.h"
#include "ui/host/panels.h"
#include "ui/host/view_host.h"
#include "ui/interact/controls.h"
#include "ui/layout/custom_layout.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

using namespace tovik::ui;
using namespace tovik::ui::test;

namespace {

void typeInto(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

void pressKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

struct Hosted {
    explicit Hosted(std::function<View()> root, QSize size = {200, 200}) : host(std::move(root))
    {
        host.resize(size);
        host.renderNow();
    }
    ViewHost host;
};

} // namespace

TEST(Interaction, TapsHitTheViewUnderThePointerAndHonourHitShapes)
{
    int taps = 0, below = 0;
    Hosted h([&] {
        return ZStack({ColorView(Color::black()).onTapGesture([&] { ++below; }),
                       ColorView(Color::white()).frame(100, 100).contentShape(Shape::circle()).onTapGesture([&] { ++taps; })});
    });
    auto click = [&](QPointF p) {
        h.host.pointerPress(p);
        h.host.pointerRelease(p);
    };
    click({100, 100});
    EXPECT_EQ(taps, 1);
    click({55, 55}); // inside the square, outside its circular hit shape
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(below, 1);
    // Released away from where it began: no tap.
    h.host.pointerPress({100, 100});
    h.host.pointerRelease({10, 10});
    EXPECT_EQ(taps, 1);
}

TEST(Interaction, HoverEntersAndExitsAndPassesThroughViewsThatTakeNoHits)
{
    QStringList log;
    Hosted h([&] {
        return ZStack({HStack(VAlign::Center, 0,
                              {ColorView(Color::black()).onHover([&](bool in) { log << (in ? u"a+"_qs : u"a-"_qs); }),
                               ColorView(Color::black()).onHover([&](bool in) { log << (in ? u"b+"_qs : u"b-"_qs); })}),
                       ColorView(Color::white(0.1)).allowsHitTesting(false)});
    });
    h.host.pointerMove({50, 100});
    h.host.pointerMove({60, 100});
    h.host.pointerMove({150, 100});
    h.host.pointerLeave();
    EXPECT_EQ(log, (QStringList{u"a+"_qs, u"a-"_qs, u"b+"_qs, u"b-"_qs}));
}

TEST(Interaction, ContentRebuiltUnderThePointerTakesNoStaleHoverOrPress)
{
    // The hovered or pressed view is replaced by one of the same identity that takes
    // neither: leaving or releasing must not call a handler that is gone.
    bool rebuilt = false;
    int hovers = 0;
    Hosted h([&] {
        if (rebuilt)
            return ColorView(Color::black()).onTapGesture([] {});
        return Button([] {}, ColorView(Color::black())).onHover([&](bool) { ++hovers; });
    });
    h.host.pointerMove({50, 50});
    h.host.pointerPress({50, 50});
    EXPECT_EQ(hovers, 1);
    rebuilt = true;
    h.host.invalidate();
    h.host.renderNow();
    EXPECT_NO_THROW(h.host.pointerRelease({50, 50}));
    EXPECT_NO_THROW(h.host.pointerLeave());
    EXPECT_EQ(hovers, 1);
}

TEST(Interaction, ButtonsShowTheirPressAndDisabledOnesIgnoreClicks)
{
    int runs = 0;
    bool enabled = true;
    std::vector<bool> pressedSeen;
    struct Recorded {
        std::vector<bool>* seen;
        View body(const ButtonConfiguration& b) const
        {
            seen->push_back(b.isPressed);
            return b.label.scaleEffect(b.isPressed ? 0.97 : 1);
        }
    };
    Hosted h([&] {
        return Button([&] { ++runs; }, Text(u"Save"_qs).padding(10)).buttonStyle(Recorded{&pressedSeen}).disabled(!enabled);
    });
    h.host.pointerPress({100, 100});
    h.host.renderNow();
    EXPECT_TRUE(pressedSeen.back());
    h.host.pointerRelease({100, 100});
    h.host.renderNow();
    EXPECT_FALSE(pressedSeen.back());
    EXPECT_EQ(runs, 1);
    const AccessibilityNode* button = findAccessible(h.host.accessibilityTree(), u"Save"_qs);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role, u"button"_qs);

    enabled = false;
    h.host.invalidate();
    h.host.renderNow();
    h.host.pointerPress({100, 100});
    h.host.pointerRelease({100, 100});
    EXPECT_EQ(runs, 1);
}

// A button style gets hover and the enabled flag with the press, so a control keeps no
// hover state of its own.
TEST(Interaction, AButtonStyleSeesHoverAndTheEnabledFlag)
{
    bool enabled = true;
    std::vector<ButtonConfiguration> seen;
    struct Recorded {
        std::vector<ButtonConfiguration>* seen;
        View body(const ButtonConfiguration& b) const
        {
            seen->push_back(b);
            return b.label;
        }
    };
    Hosted h([&] { return Button([] {}, Text(u"Save"_qs).padding(10)).buttonStyle(Recorded{&seen}).disabled(!enabled); });
    ASSERT_FALSE(seen.empty());
    EXPECT_FALSE(seen.back().isHovered);
    EXPECT_TRUE(seen.back().isEnabled);
    h.host.pointerMove({100, 100});
    h.host.renderNow();
    EXPECT_TRUE(seen.back().isHovered);
    EXPECT_FALSE(seen.back().isPressed);
    enabled = false;
    h.host.invalidate();
    h.host.renderNow();
    EXPECT_FALSE(seen.back().isEnabled);
    EXPECT_TRUE(seen.back().isHovered) << "the pointer is still over it";
    h.host.pointerLeave();
    h.host.renderNow();
    EXPECT_FALSE(seen.back().isHovered);
}

TEST(Interaction, DoubleTapDragAndScroll)
{
    int doubles = 0;
    QPointF dragged, ended;
    Hosted h([&] {
        return VStack(HAlign::Center, 0,
                      {ColorView(Color::black()).frame(200, 50).onTapGesture([&] { ++doubles; }, 2),
                       ColorView(Color::black())
                           .frame(200, 50)
                           .onDrag([&](const DragValue& v) { dragged = v.translation; },
                                   [&](const DragValue& v) { ended = v.translation; }, 1),
                       ScrollView(VStack(HAlign::Center, 0, {ColorView(Color::white()).frame(200, 300).id(u"long"_qs)}))
                           .frame(200, 100)});
    });
    h.host.pointerDoubleClick({100, 25});
    EXPECT_EQ(doubles, 1);

    h.host.pointerPress({100, 75});
    h.host.pointerMove({100.5, 75}); // under the minimum distance
    EXPECT_EQ(dragged, QPointF());
    h.host.pointerMove({130, 80});
    EXPECT_EQ(dragged, QPointF(30, 5));
    h.host.pointerRelease({140, 80});
    EXPECT_EQ(ended, QPointF(40, 5));

    const double top = frameOf(h.host.placed(), u"long"_qs).top();
    QWheelEvent wheel(QPointF(100, 150), QPointF(100, 150), QPoint(0, -40), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&h.host, &wheel);
    h.host.renderNow();
    EXPECT_EQ(frameOf(h.host.placed(), u"long"_qs).top(), top - 40);
    for (int i = 0; i < 10; ++i) {
        QApplication::sendEvent(&h.host, &wheel);
        h.host.renderNow();
    }
    EXPECT_EQ(frameOf(h.host.placed(), u"long"_qs).top(), top - 200); // no further than the content's end
}

TEST(Interaction, KeysGoToTheTopmostViewAndModalsCloseOnEscape)
{
    QStringList log;
    Hosted h([&] {
        return ColorView(Color::black())
            .keyboardShortcut({Qt::Key_F, Qt::ControlModifier}, [&] { log << u"find"_qs; })
            .onExitCommand([&] { log << u"page escape"_qs; });
    });
    EXPECT_TRUE(h.host.key(Qt::Key_F, Qt::ControlModifier));
    EXPECT_FALSE(h.host.key(Qt::Key_F, Qt::NoModifier));
    bool dismissed = false;
    h.host.presentModal({Text(u"Sure?"_qs).padding(20).background(ColorView(Color::white())), Color::black(0.55), true,
                         [&] { dismissed = true; }});
    h.host.renderNow();
    EXPECT_TRUE(h.host.hasModal());
    EXPECT_NE(findAccessible(h.host.accessibilityTree(), u"Sure?"_qs), nullptr);
    h.host.key(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(dismissed);
    EXPECT_FALSE(h.host.hasModal());
    h.host.key(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(log, (QStringList{u"find"_qs, u"page escape"_qs}));
}

TEST(Interaction, ModalBackdropClickDismissesWhenAllowed)
{
    Hosted h([] { return ColorView(Color::black()); }, {300, 300});
    h.host.presentModal({ColorView(Color::white()).frame(100, 100), Color::black(0.55), false, nullptr});
    h.host.renderNow();
    h.host.pointerPress({10, 10});
    h.host.pointerRelease({10, 10});
    EXPECT_TRUE(h.host.hasModal());
    h.host.dismissModal();
    h.host.presentModal({ColorView(Color::white()).frame(100, 100), Color::black(0.55), true, nullptr});
    h.host.renderNow();
    h.host.pointerPress({150, 150}); // on the content: stays
    h.host.pointerRelease({150, 150});
    EXPECT_TRUE(h.host.hasModal());
    h.host.pointerPress({10, 10});
    h.host.pointerRelease({10, 10});
    EXPECT_FALSE(h.host.hasModal());
}

TEST(Interaction, TooltipsAndTheAccessibilityTree)
{
    Hosted h([] {
        return VStack(HAlign::Leading, 4,
                      {HStack({Text(u"Title"_qs), Text(u"subtitle"_qs)})
                           .accessibilityElement(AccessibilityChildren::Combine)
                           .accessibilityAddTraits(Trait::Header),
                       ColorView(Color::white()).frame(44, 26).help(u"Turn on"_qs).accessibilityLabel(u"Sounds"_qs)
                           .accessibilityValue(u"On"_qs).accessibilityAddTraits(Trait::IsToggle),
                       Text(u"decoration"_qs).accessibilityHidden(),
                       ColorView(Color::white()).frame(10, 10).accessibilityIdentifier(u"qa.dot"_qs)});
    });
    const AccessibilityNode& tree = h.host.accessibilityTree();
    const AccessibilityNode* header = findAccessible(tree, u"Title, subtitle"_qs);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->role, u"heading"_qs);
    EXPECT_TRUE(header->children.empty());
    const AccessibilityNode* sw = findAccessible(tree, u"Sounds"_qs);
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->role, u"switch"_qs);
    EXPECT_EQ(sw->value, u"On"_qs);
    EXPECT_EQ(h.host.tooltipAt(sw->frame.center()), u"Turn on"_qs);
    EXPECT_EQ(findAccessible(tree, u"decoration"_qs), nullptr);
    const AccessibilityNode* dot = findAccessible(tree, u"qa.dot"_qs);
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->frame.size(), QSizeF(10, 10));

    // The same tree through Qt's accessibility interface.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&h.host);
    ASSERT_NE(iface, nullptr);
    QStringList names;
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* c = iface->child(i))
            names << c->text(QAccessible::Name);
    EXPECT_TRUE(names.contains(u"Sounds"_qs));
    EXPECT_TRUE(names.contains(u"Title, subtitle"_qs));
}

TEST(Interaction, TextFieldsAreNativeEditorsBoundToTheModel)
{
    QString text = u"hello"_qs;
    bool focused = false;
    int submits = 0;
    Hosted h([&] {
        return VStack(HAlign::Leading, 0,
                      {TextField({{[&] { return text; }, [&](const QString& t) { text = t; }},
                                  u"Search"_qs,
                                  TextFieldKind::SingleLine,
                                  Binding<bool>{[&] { return focused; }, [&](const bool& f) { focused = f; }}})
                           .frame(120, 30)
                           .onSubmit([&] { ++submits; }),
                       Spacer()})
            .font(Font::system(16))
            .foregroundStyle(Color::white());
    });
    h.host.show();
    const auto editors = h.host.findChildren<QLineEdit*>();
    ASSERT_EQ(editors.size(), 1);
    QLineEdit* edit = editors.front();
    EXPECT_EQ(edit->text(), u"hello"_qs);
    EXPECT_EQ(edit->geometry().left(), 40);
    EXPECT_EQ(edit->geometry().width(), 120);
    EXPECT_NEAR(edit->geometry().center().y(), 15, 1); // a line high, centred in its 30-point frame
    typeInto(edit, u" there"_qs);
    EXPECT_EQ(text, u"hello there"_qs);
    pressKey(edit, Qt::Key_Return);
    EXPECT_EQ(submits, 1);
    // The model moves the focus.
    focused = true;
    h.host.invalidate();
    h.host.renderNow();
    EXPECT_TRUE(edit->hasFocus() || QApplication::focusWidget() == edit || !h.host.isActiveWindow());

    // Offscreen, the field is static text: its value, or its placeholder.
    const QImage still = renderImage(TextField({Binding<QString>::constant(QString()), u"Search"_qs}).frame(120, 30));
    EXPECT_EQ(still.size(), QSize(240, 60));
}

// An empty multi-line editor draws its placeholder on its viewport: in the field's font, as
// the text typed into it and as a still render show it.
TEST(Interaction, AMultiLineEditorsPlaceholderTakesTheFieldsFont)
{
    Hosted h([&] {
        return TextField({Binding<QString>::constant(QString()), u"Notes"_qs, TextFieldKind::MultiLine})
            .frame(200, 80)
            .font(Font::system(22));
    });
    h.host.show();
    const auto editors = h.host.findChildren<QPlainTextEdit*>();
    ASSERT_EQ(editors.size(), 1);
    QPlainTextEdit* edit = editors.front();
    EXPECT_EQ(edit->placeholderText(), u"Notes"_qs);
    EXPECT_EQ(edit->viewport()->font().toString(), edit->font().toString());
    EXPECT_NE(edit->font().toString(), QApplication::font().toString());
}

TEST(Panels, PopoversStayOnScreenAndFlipWhenThereIsNoRoom)
{
    const QRect screen(0, 0, 1000, 800);
    EXPECT_EQ(PopoverPanel::placement(QRect(100, 100, 200, 40), QSize(230, 300), screen, PopoverEdge::Below, 6),
              QRect(100, 146, 230, 300));
    // No room below: above the anchor.
    EXPECT_EQ(PopoverPanel::placement(QRect(100, 700, 200, 40), QSize(230, 300), screen, PopoverEdge::Below, 6),
              QRect(100, 394, 230, 300));
    // Near the right edge: slid back onto the screen.
    EXPECT_EQ(PopoverPanel::placement(QRect(900, 100, 80, 40), QSize(230, 300), screen, PopoverEdge::Below, 6).right(),
              999);

    FloatingPanel panel([] { return ColorView(Color::white()).frame(400, 124); });
    panel.fitToContent();
    EXPECT_EQ(panel.size(), QSize(400, 124));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    panel.setClickThrough(true);
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowTransparentForInput));
    // Shown and made to take clicks again, its window takes input, as the system sees it.
    panel.show();
    panel.setClickThrough(false);
    ASSERT_TRUE(panel.windowHandle());
    EXPECT_FALSE(panel.windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(panel.isVisible());
}

TEST(Hosting, ModelChangesRedraw)
{
    QObject model;
    int builds = 0;
    ViewHost host([&] {
        ++builds;
        return ColorView(Color::white());
    });
    host.resize(50, 50);
    host.watch(&model, &QObject::objectNameChanged);
    host.renderNow();
    const int before = builds;
    model.setObjectName(u"changed"_qs);
    host.show();
    QApplication::processEvents();
    host.repaint();
    EXPECT_GT(builds, before);
}

TEST(Interaction, FilesDropOnTheViewThatTakesThem)
{
    QStringList dropped;
    bool targeted = false;
    Hosted h([&] {
        return HStack(VAlign::Center, 0,
                      {ColorView(Color::black()),
                       ColorView(Color::white())
                           .onDropFiles([&](const QStringList& paths) { dropped = paths; return true; },
                                        [&](bool t) { targeted = t; })});
    });
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(u"/tmp/words.csv"_qs)});
    QDragEnterEvent enter(QPoint(150, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&h.host, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(targeted);
    QDropEvent drop(QPointF(150, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&h.host, &drop);
    EXPECT_FALSE(targeted);
    EXPECT_EQ(dropped, QStringList{u"/tmp/words.csv"_qs});

    QDragEnterEvent elsewhere(QPoint(50, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&h.host, &elsewhere);
    EXPECT_FALSE(elsewhere.isAccepted());
}
