#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "app/components/hover_actions.h"
#include "ui/view/view.h"

namespace tovik::components {

// The rounded card of rows of the dictionary and snippets pages. Rows sit edge to
// edge; the card clips their corners and draws its border over them.
ui::View LibraryList(std::vector<ui::View> rows);
// The same card over many rows: only the rows in view are built, laid out and drawn.
// `row` builds the row of an index; rows are known by their ids.
ui::View LibraryList(std::vector<QString> ids, std::function<ui::View(int index)> row);

// One row: its selection circle, the page's content and the hover actions. A click on
// the row (not on an action) runs onToggle; the page keeps the selection.
struct LibraryRow {
    bool first = false;
    bool selected = false;
    double minHeight = 64;
    std::vector<HoverAction> actions;
    std::function<void()> onToggle;
    QString label; // what assistive technologies read for the row
    ui::View content;

    ui::View body() const;
};

// The round selection mark of a row.
ui::View SelectCircle(bool selected);

// The button that deletes the selected rows, titled "Delete" and the count.
ui::View DeleteSelected(int count, std::function<void()> action);

} // namespace tovik::components
