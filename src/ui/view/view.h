#pragma once

#include <QString>
#include <QVariant>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/draw/paint.h"
#include "ui/layout/geometry.h"
#include "ui/text/font.h"
#include "ui/time/animation.h"
#include "ui/view/environment.h"

namespace tovik::ui {

class Node;
class Shape;
class Transition;
class View;
struct StrokeStyle;

// The way to extend the kit from outside it: a modifier is any value with
// `View body(View content) const` (a design system's card, a text style, a row's
// chrome), applied with `view.modifier(CalmCard{})` and chained like the kit's own.
template <typename M>
concept ViewModifier = requires(const M& modifier, const View& content) {
    { modifier.body(content) } -> std::convertible_to<View>;
};

// A flexible frame's limits; unset fields leave the axis to the content.
struct FlexFrame {
    std::optional<double> minWidth;
    std::optional<double> idealWidth;
    std::optional<double> maxWidth;
    std::optional<double> minHeight;
    std::optional<double> idealHeight;
    std::optional<double> maxHeight;
    Alignment alignment = Alignment::center();
};

enum class BlendMode : std::uint8_t { Normal, PlusLighter, Multiply, Screen };

// What an element is to a screen reader when its traits do not say it (a menu, a list and
// their items, tabs, radio buttons, a slider, a meter, a live status line).
enum class AccessibilityRole : std::uint8_t {
    Group, Menu, MenuItem, List, ListItem, TabList, Tab, RadioGroup, Radio, Slider, Meter, TextField, Dialog, Status, Alert,
};

// How the focusable views inside a focus group move: one Tab stop for all of them, and
// arrows along the axis between them (Home/End to the ends, Page Up/Down by what a scroll
// view shows); a menu adds typing a letter to reach the item that starts with it.
enum class FocusGroupKind : std::uint8_t { Vertical, Horizontal, Menu };
// Whether a claimed focus shows its ring, or shows it as the focus it replaces did (a
// keyboard user sees where it went; after a click it only says where Tab goes on from).
enum class ClaimRing : std::uint8_t { Shown, AsBefore };
enum class AccessibilityChildren : std::uint8_t { Combine, Contain, Ignore };

// Accessibility traits, as a bit set.
enum class Trait : std::uint16_t {
    None = 0,
    Button = 1,
    Header = 2,
    Selected = 4,
    Link = 8,
    Image = 16,
    StaticText = 32,
    Modal = 64,
    UpdatesFrequently = 128,
    IsToggle = 256,
};
inline Trait operator|(Trait a, Trait b) { return Trait(std::uint16_t(a) | std::uint16_t(b)); }
inline bool hasTrait(Trait set, Trait t) { return (std::uint16_t(set) & std::uint16_t(t)) != 0; }

struct KeyPress {
    int key = 0;                         // Qt::Key
    Qt::KeyboardModifiers modifiers = {};
};

struct DragValue {
    QPointF start;       // where the drag began, in root coordinates
    QPointF location;    // where the pointer is now
    QPointF translation; // location - start
    QPointF startGlobal; // the same points on the screen
    QPointF locationGlobal;
};

// An immutable view value. Views are cheap to build and are rebuilt from their
// model on every change; the host lays them out, draws them and routes input.
// Modifiers return a new view that wraps this one.
class View {
public:
    View(); // an empty view: takes no room and is skipped by stacks
    explicit View(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}

    // Applies a modifier written outside the kit (see ViewModifier).
    template <ViewModifier M>
    View modifier(const M& m) const
    {
        return m.body(*this);
    }

    const Node& node() const { return *m_node; }
    const std::shared_ptr<const Node>& nodePtr() const { return m_node; }
    bool isEmpty() const;

    // Layout
    View padding(double length = 16) const;
    View padding(Edge edges, double length) const;
    View padding(EdgeInsets insets) const;
    View frame(std::optional<double> width, std::optional<double> height,
               Alignment alignment = Alignment::center()) const;
    View frame(const FlexFrame& limits) const;
    View fixedSize(bool horizontal = true, bool vertical = true) const;
    View layoutPriority(double priority) const;
    View offset(double x, double y) const;
    View overlay(View content, Alignment alignment = Alignment::center()) const;
    View background(View content, Alignment alignment = Alignment::center()) const;
    View id(const QString& identity) const;
    View zIndex(double z) const;
    // Calls back with the size and root-space frame chosen for this view after each layout.
    View readFrame(std::function<void(const QRectF&)> onFrame) const;

    // Environment
    View font(const Font& font) const;
    View foregroundStyle(const Paint& paint) const;
    View lineLimit(std::optional<int> lines) const;
    View truncationMode(TruncationMode mode) const;
    View multilineTextAlignment(HAlign alignment) const;
    View minimumScaleFactor(double factor) const;
    View lineSpacing(double spacing) const;
    View tracking(double tracking) const;
    View colorScheme(ColorScheme scheme) const;
    View disabled(bool disabled = true) const;
    View transformEnvironment(std::function<void(Environment&)> change) const;
    template <typename T>
    View environment(const EnvironmentKey<T>& key, T value) const
    {
        return transformEnvironment([&key, value](Environment& e) { e.set(key, value); });
    }

    // Drawing effects
    View opacity(double alpha) const;
    View clipShape(const Shape& shape, bool antialiased = true) const;
    View clipped(bool antialiased = true) const;
    View mask(View mask) const;
    View shadow(const Color& color, double radius, double x = 0, double y = 0) const;
    View blur(double radius, bool opaque = false) const;
    View backdropBlur(double radius, const Color& tint = Color::clear()) const;
    View saturation(double amount) const;
    View brightness(double amount) const;
    View blendMode(BlendMode mode) const;
    View compositingGroup() const;
    View scaleEffect(double scale, UnitPoint anchor = UnitPoint::center()) const;
    View scaleEffect(double x, double y, UnitPoint anchor) const;
    View rotationEffect(double radians, UnitPoint anchor = UnitPoint::center()) const;
    // Turns the view about an axis through the anchor, in degrees, with a perspective
    // of 1 (the usual) down to 0 (none).
    View rotation3DEffect(double degrees, double axisX, double axisY, double axisZ,
                          UnitPoint anchor = UnitPoint::center(), double perspective = 1) const;

    // Time
    View animation(const std::optional<Animation>& animation, const QVariant& value) const;
    View transition(const Transition& transition) const;

    // Interaction
    View onTapGesture(std::function<void()> action, int count = 1) const;
    View onHover(std::function<void(bool)> action) const;
    View onDrag(std::function<void(const DragValue&)> changed, std::function<void(const DragValue&)> ended,
                double minimumDistance = 1) const;
    View onScrollWheel(std::function<void(QPointF delta)> action) const;
    // Reports whether the pointer is pressed on the view (a button's pressed look).
    View onPressingChanged(std::function<void(bool)> action) const;
    View contentShape(const Shape& shape) const;
    View allowsHitTesting(bool enabled) const;
    // A tip shown under the pointer and while the keyboard's focus is on the view; a screen
    // reader has it as the element's description.
    View help(const QString& tooltip) const;
    View keyboardShortcut(KeyPress key, std::function<void()> action) const;
    View onSubmit(std::function<void()> action) const;
    View onExitCommand(std::function<void()> action) const;
    // Keyboard focus. A focusable view is a Tab stop (buttons are; Space and Return run
    // `activate`); focusable(false) takes everything inside out of the Tab order.
    View focusable(bool on = true, std::function<void()> activate = {}) const;
    View focusGroup(FocusGroupKind kind) const;
    // Takes the keyboard focus (its ring shown, scrolled into sight) for the first focusable
    // view inside, in the first pass that places it, then calls `served`, which stops asking.
    // Of the claims placed in one pass the first in the tree with a focusable view inside is
    // served; a claim with nothing to focus yet asks again in the next pass.
    View claimFocus(std::function<void()> served, ClaimRing ring = ClaimRing::Shown) const;
    // Keys pressed while the focus is on this view or inside it, before the kit's own;
    // true when handled.
    View onKeyPress(std::function<bool(const KeyPress&)> action) const;
    View onDropFiles(std::function<bool(const QStringList& paths)> action,
                     std::function<void(bool targeted)> targeted = {}) const;
    View onAppear(std::function<void()> action) const;
    View onDisappear(std::function<void()> action) const;
    View onChange(const QVariant& value, std::function<void(const QVariant&)> action) const;
    // How the buttons inside draw their label (a press style); see ButtonStyle below.
    template <typename S>
    View buttonStyle(S style) const;

    // Accessibility
    View accessibilityLabel(const QString& label) const;
    View accessibilityValue(const QString& value) const;
    View accessibilityIdentifier(const QString& identifier) const;
    View accessibilityAddTraits(Trait traits) const;
    View accessibilityElement(AccessibilityChildren children) const;
    View accessibilityHidden(bool hidden = true) const;
    View accessibilityRole(AccessibilityRole role) const;
    // What a screen reader reads after the name (a tip the view shows in a pop-up of its own).
    View accessibilityHint(const QString& hint) const;
    // Whether what the element opens (a menu, a disclosure) is open.
    View accessibilityExpanded(bool expanded) const;
    // A slider's or meter's number and bounds (its value text stays what is read aloud).
    View accessibilityRange(double value, double minimum, double maximum, double step = 0) const;
    // A line a screen reader speaks when it appears or changes while the view is shown
    // (a toast, "Copied", a field's error); empty says nothing.
    View accessibilityAnnouncement(const QString& text) const;

private:
    std::shared_ptr<const Node> m_node;
};

View EmptyView();
// Children spliced into the enclosing stack (the result of a ForEach, or a group of rows).
View Group(std::vector<View> children);
View HStack(VAlign alignment, std::optional<double> spacing, std::vector<View> children);
View VStack(HAlign alignment, std::optional<double> spacing, std::vector<View> children);
View ZStack(Alignment alignment, std::vector<View> children);
inline View HStack(std::vector<View> children) { return HStack(VAlign::Center, std::nullopt, std::move(children)); }
inline View VStack(std::vector<View> children) { return VStack(HAlign::Center, std::nullopt, std::move(children)); }
inline View ZStack(std::vector<View> children) { return ZStack(Alignment::center(), std::move(children)); }
View Spacer(std::optional<double> minLength = std::nullopt);
// A plain colour filling the offered space.
View ColorView(const Paint& paint);

// One view per item, each carrying the item's identity.
template <typename Range, typename IdFn, typename Builder>
View ForEach(const Range& items, IdFn idOf, Builder build)
{
    std::vector<View> views;
    for (const auto& item : items)
        views.push_back(build(item).id(idOf(item)));
    return Group(std::move(views));
}

// What a button style draws from: the button's label, whether it is pressed or under
// the pointer, and whether it is enabled (the environment's flag, set by `.disabled()`).
struct ButtonConfiguration {
    View label;
    bool isPressed = false;
    bool isHovered = false;
    bool isEnabled = true;
};

// A button style is written like a modifier, with `View body(const ButtonConfiguration&)
// const`; `.buttonStyle(PressStyle{})` sets it for every button inside. Without one a
// button shows its label as it is.
template <typename S>
concept ButtonStyle = requires(const S& style, const ButtonConfiguration& configuration) {
    { style.body(configuration) } -> std::convertible_to<View>;
};
using ButtonStyleBody = std::function<View(const ButtonConfiguration&)>;
const EnvironmentKey<ButtonStyleBody>& buttonStyleKey();
// Whether the environment's button style draws a press (a style says it does not with
// `bool showsPress() const` returning false): a press then asks for no frame of its own.
const EnvironmentKey<bool>& buttonStyleShowsPressKey();

template <typename S>
View View::buttonStyle(S style) const
{
    static_assert(ButtonStyle<S>, "a button style needs View body(const ButtonConfiguration&) const");
    bool showsPress = true;
    if constexpr (requires { { style.showsPress() } -> std::convertible_to<bool>; })
        showsPress = style.showsPress();
    return environment(buttonStyleKey(),
                       ButtonStyleBody([style = std::move(style)](const ButtonConfiguration& c) { return View(style.body(c)); }))
        .environment(buttonStyleShowsPressKey(), showsPress);
}

// The default gap between stacked views when a stack names none.
inline constexpr double kDefaultSpacing = 8;

} // namespace tovik::ui
