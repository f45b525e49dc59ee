#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "app/design/button_fills.h"
#include "app/design/calm.h"
#include "app/design/svg_icon.h"
#include "ui/view/environment.h"
#include "ui/view/runtime.h"
#include "ui/view/view.h"

namespace tovik::design {

// The label colour of a style, the same in every state.
const Color& calmButtonForeground(CalmButtonStyle style);
// The background of a calm button by style, enabled and hover (the fill table's).
Color calmButtonBackground(CalmButtonStyle style, bool enabled, bool hovered);

// A filled button's look over its label: the style's fill in the button's state, the
// press feedback, and the fill following the pointer quickly.
struct FilledButtonStyle {
    CalmButtonStyle style = CalmButtonStyle::Primary;
    double radius = 10;
    DisabledLook disabledLook = DisabledLook::OwnFill;
    ui::View body(const ui::ButtonConfiguration& button) const;
};

// The standard push button:
//   CalmButton({.title = u"Skip"_qs, .style = CalmButtonStyle::Secondary, .compact = true, .action = skip})
struct CalmButtonSpec {
    QString title;
    std::optional<SVGIcon> icon;
    CalmButtonStyle style = CalmButtonStyle::Primary;
    bool enabled = true;
    bool compact = false; // 14 x 8 points of padding instead of 18 x 10
    std::function<void()> action;
};
ui::View CalmButton(const CalmButtonSpec& spec);
// The round close button of modals and panels.
ui::View CalmCloseButton(const QString& label, bool onDark, double size, std::function<void()> action);
// The on/off switch; the label is for assistive technologies only.
ui::View CalmSwitch(ui::Binding<bool> isOn, const QString& label);
// The bare input of a calm field: an editable line, or in renders its text (or the
// placeholder) drawn still. onSubmit, when given, runs on Return.
ui::View CalmFieldInput(const ui::Environment& env, const QString& placeholder, ui::Binding<QString> text,
                        ui::Binding<bool> focused, std::function<void()> onSubmit = {});
// The labelled single-line text field; static text in renders.
ui::View CalmTextField(const std::optional<QString>& label, const QString& placeholder, ui::Binding<QString> text,
                       std::function<void()> onSubmit = {});
// A short text, such as an initial, in a disc.
ui::View CalmAvatar(const QString& initial);

} // namespace tovik::design
