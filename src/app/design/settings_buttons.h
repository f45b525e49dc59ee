#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "app/design/calm_controls.h"
#include "app/design/svg_icon.h"
#include "ui/view/runtime.h"
#include "ui/view/view.h"

namespace tovik::design {

// The filled button of the settings window: 40 points high, its icon after the title.
Color settingsButtonBackground(CalmButtonStyle style, bool enabled, bool hovered);
ui::View SettingsButton(const QString& title, std::optional<SVGIcon> icon, CalmButtonStyle style, bool enabled,
                        std::optional<double> width, std::function<void()> action);
// A link-like text button; a destructive one turns red only under the pointer.
Color settingsTextButtonColor(bool hovered, bool destructive, bool bold);
ui::View SettingsTextButton(const QString& title, bool destructive, bool bold, std::optional<SVGIcon> icon,
                            std::function<void()> action);

// A selectable full-width card with a title, an optional detail and a trailing view.
// `enabled` only dims: a dimmed tile still hovers and still runs its action.
ui::View SettingsTile(const QString& title, const std::optional<QString>& detail, bool chosen, bool enabled,
                      std::optional<double> minHeight, std::function<void()> action, ui::View accessory);

// A row of text segments in a rounded track; the one equal to the selection is lit.
struct SegmentChoice {
    QVariant value;
    QString title;
};
ui::View SettingsSegmented(const QString& label, std::vector<SegmentChoice> choices, ui::Binding<QVariant> selection);

} // namespace tovik::design
