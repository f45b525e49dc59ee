#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "ui/view/view.h"

namespace tovik::ui {

// A vertical stack of many rows that builds, lays out and draws only the rows near
// what shows through the enclosing scroll views (all of them outside any). Rows are
// known by their ids; a row not yet laid out counts with the mean height of those that
// were, so the stack's height settles as rows come into view.
View LazyVStack(HAlign alignment, double spacing, std::vector<QString> ids, std::function<View(int index)> row,
                double overscan = 200);

} // namespace tovik::ui
