#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "ui/view/runtime.h"
#include "ui/view/view.h"

namespace tovik::design {

// The settings window's layout pieces: a titled section of cards, a card of rows
// separated by hairlines, a row with its control on the right.
ui::View SettingsCard(double padding, std::vector<ui::View> rows);
ui::View SettingsSection(const QString& title, std::vector<ui::View> content);
//   SettingsRow({.title = u"Sounds"_qs, .detail = SettingsDetail(u"Play a sound..."_qs), .control = toggle})
struct SettingsRowSpec {
    QString title;
    std::optional<ui::View> detail;
    bool last = false;   // the card's last row: no hairline under it
    bool dimmed = false; // shown faded
    ui::View control;
};
ui::View SettingsRow(const SettingsRowSpec& spec);
// A row's detail line: wraps and is never cut short.
ui::View SettingsDetail(const QString& text);
// A read-only value in place of a control: one line, cut in the middle.
ui::View SettingsValue(const QString& text);

// A pill with a tick before a short text.
ui::View SettingsBadge(const QString& text);
// A keyboard key cap showing one key's name.
ui::View SettingsKey(const QString& label);
// The round tick of the chosen entry; keeps its 20 points when off.
ui::View SettingsCheck(bool on);
// The settings toggle; a disabled one shows off and changes nothing.
ui::View SettingsSwitch(ui::Binding<bool> isOn, const QString& label, bool enabled);

} // namespace tovik::design
