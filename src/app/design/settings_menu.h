#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "ui/view/runtime.h"
#include "ui/view/view.h"

namespace tovik::design {

// One choice of a settings drop-down: its value, its title and an optional second line.
struct SettingsChoice {
    QVariant value;
    QString title;
    std::optional<QString> detail;
};

// One row of the open list, already turned into texts and a flag.
struct SettingsMenuListRow {
    QString title;
    std::optional<QString> detail;
    bool chosen = false;
};

// The open list of a drop-down: a card of rows; a click reports the row's index.
ui::View SettingsMenuList(const std::vector<SettingsMenuListRow>& rows, double width, std::function<void(int)> pick);

struct SettingsMenuSpec {
    QString label; // accessibility label and the key of the test hooks; not drawn
    std::vector<SettingsChoice> choices;
    ui::Binding<QVariant> selection;
    double width = 208;
    std::optional<double> listWidth;
    bool enabled = true;
    std::function<void(const QVariant&)> onPick;

    // The given list width; else at least 300 points when a choice has a detail; else the field's.
    double resolvedListWidth() const;
};

// The drop-down picker of the settings kit: a 40-point field with the chosen title and
// a chevron; a click opens the list under it as the host's pop-up menu (drawn in place
// in a render that names it open).
ui::View SettingsMenu(const SettingsMenuSpec& spec);

// Test hook: the menu whose list is showing. (The one a render draws open is the render
// scenario's `menuOpen`.)
namespace SettingsMenuState {
std::optional<QString>& openLabel();
} // namespace SettingsMenuState

} // namespace tovik::design
