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
ui::View SettingsButton(const QString& title, std::optional<SVGIcon> icon, CalmButtonStyle style, bool enabled,
                        std::optional<double> width, std::function<void()> action);
// A link-like text button; a destructive one turns red only under the pointer.
Color settingsTextButtonColor(bool hovered, bool destructive, bool bold);
ui::View SettingsTextButton(const QString& title, bool destructive, bool bold, std::optional<SVGIcon> icon,
                            std::function<void()> action);

// A selectable full-width card with a title, an optional detail and a trailing view:
//   SettingsTile({.title = u"Built-in microphone"_qs, .chosen = true, .action = choose})
struct SettingsTileSpec {
    QString title;
    std::optional<QString> detail;
    bool chosen = false;
    bool enabled = true; // only dims: a dimmed tile still hovers and still runs its action
    std::optional<double> minHeight;
    std::function<void()> action;
    ui::View accessory;
};
ui::View SettingsTile(const SettingsTileSpec& spec);

// A row of text segments in a rounded track; the one equal to the selection is lit.
struct SegmentChoice {
    QVariant value;
    QString title;
};
ui::View SettingsSegmented(const QString& label, std::vector<SegmentChoice> choices, ui::Binding<QVariant> selection);

} // namespace tovik::design
