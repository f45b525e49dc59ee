#pragma once

// A few calm design-system pieces written the way application code adds its own:
// text styles and surfaces are modifiers, the press feedback is a button style, and
// the switch is a view built from a button. None of them touches the kit's View.

#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

namespace example {

using namespace tovik::ui;

inline const Color text1 = Color::hex(QStringLiteral("#F1F3F3"));
inline const Color text3 = Color::hex(QStringLiteral("#9AA2A5"));
inline const Color mint = Color::hex(QStringLiteral("#22C99A"));
inline const Color raised = Color::hex(QStringLiteral("#2B2F32"));
inline const Color cardEdge = Color::white(0.07);
inline const Color line = Color::white(0.08);
inline Font calmTitle() { return Font::system(28, FontWeight::Bold); }
inline Font calmBody() { return Font::system(16); }
inline Font calmBodyMedium() { return Font::system(16, FontWeight::Medium); }

// Text styles.
struct PageTitle {
    View body(View text) const { return text.font(calmTitle()).tracking(-0.56).foregroundStyle(text1).lineLimit(1); }
};
struct PageSubtitle {
    View body(View text) const { return text.font(calmBody()).foregroundStyle(text3).lineLimit(1); }
};
struct RowTitle {
    View body(View text) const { return text.font(Font::system(16, FontWeight::Medium)).foregroundStyle(text1); }
};
// A row's detail: wraps onto as many lines as it needs and is never cut short.
struct Caption {
    View body(View text) const
    {
        return text.font(Font::system(14)).foregroundStyle(text3).lineSpacing(14 * 0.45).fixedSize(false, true);
    }
};

// The press feedback every custom button wears: 97 % size and 85 % opacity while
// pressed, with a light spring.
struct PressStyle {
    View body(const ButtonConfiguration& button) const
    {
        return button.label.scaleEffect(button.isPressed ? 0.97 : 1)
            .opacity(button.isPressed ? 0.85 : 1)
            .animation(Animation::spring(0.25, 0.7), button.isPressed);
    }
};

// A card: the raised fill behind the content and a hairline edge inside its outline.
struct CalmCard {
    double radius = 16;
    View body(View content) const
    {
        return content.frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
            .background(Shape::roundedRect(radius).fill(raised))
            .overlay(Shape::roundedRect(radius).strokeBorder(cardEdge, 1));
    }
};

// The chrome of a settings row: vertical padding, dimming, and the separator under
// every row but a card's last (never dimmed).
struct SettingsRowChrome {
    bool last = false;
    bool dimmed = false;
    View body(View row) const
    {
        return row.padding(Edge::Vertical, 20)
            .opacity(dimmed ? 0.45 : 1)
            .overlay(last ? EmptyView() : ColorView(line).frame(std::nullopt, 1), Alignment::bottom());
    }
};

// The on/off switch: a capsule with a knob at the leading (off) or trailing (on) end.
inline View CalmSwitch(Binding<bool> isOn, const QString& label)
{
    const bool on = isOn();
    return Button([isOn] { isOn.set(!isOn()); },
                  Shape::capsule()
                      .fill(on ? mint : Color::white(0.18))
                      .frame(44, 26)
                      .overlay(Shape::circle().fill(Color::white()).frame(20, 20).padding(3),
                               on ? Alignment::trailing() : Alignment::leading())
                      .contentShape(Shape::capsule()))
        .accessibilityLabel(label)
        .accessibilityValue(on ? QStringLiteral("On") : QStringLiteral("Off"))
        .accessibilityAddTraits(Trait::IsToggle);
}

} // namespace example
