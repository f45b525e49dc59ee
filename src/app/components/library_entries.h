#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "ui/view/view.h"

namespace tovik::components {

// One entry of a library page (a word, a snippet): its row with the Edit and Delete actions.
struct LibraryEntry {
    QString id;             // what the list knows the row by
    QString label;          // what assistive technologies read for the row
    bool selected = false;
    ui::View content;
    std::function<void()> edit;
    std::function<void()> remove;
    std::function<void()> toggle;
};

// The list of a library page: the card of its entries, only those in view built, or the
// page's line for an empty list.
struct LibraryEntries {
    QString emptyLine;
    double rowHeight = 64;
    std::vector<QString> ids;
    std::function<LibraryEntry(int index)> entry;

    ui::View body() const;
};

// The tools beside a library page's tabs: the button that deletes the selection while there
// is one, else the search (a field while searching) and the sort order.
struct LibraryTools {
    int selectedCount = 0;
    std::function<void()> removeSelected;
    QString searchLabel;
    std::function<bool()> searching;
    ui::Binding<QString> query;
    std::function<void(bool)> setSearching; // animated by the tools
    std::function<bool()> alphabetical;
    std::function<void()> toggleOrder;      // animated by the tools

    std::vector<ui::View> body() const;
};

} // namespace tovik::components
