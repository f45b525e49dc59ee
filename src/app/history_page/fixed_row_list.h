#pragma once

#include "ui/view/view.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace tovik {

// A long list whose rows have heights known beforehand: it is as tall as all of them,
// and builds, lays out and draws only the rows near what shows through the enclosing
// scroll view (found by bisection, so a step costs the same over 50,000 rows as over 50).
struct FixedRows {
    int count = 0;
    std::function<QString(int index)> id;
    // One per row, then the end: tops[i + 1] - tops[i] is row i's height.
    std::shared_ptr<const std::vector<double>> tops;
    std::function<ui::View(int index)> row;
    // A row placed wherever it lies (one the keyboard goes to, off what shows), or -1.
    int keep = -1;
};
ui::View FixedRowList(std::shared_ptr<const FixedRows> rows, double overscan = 200);

} // namespace tovik
