#pragma once

#include <QRect>
#include <QString>
#include <functional>
#include <optional>

namespace tovik::clicktest {

// What one search looks for: a button of this process, by its accessible title (its name,
// or its description when the name is empty), exactly, through the accessibility tree an
// assistive program reads (AT-SPI), not through the views.
struct ButtonSearch {
    QString title;
    // The screen rectangle of the window searched first; the other windows follow when it
    // has no such button. Every window in the program's order when `anywhere` is set or none
    // matches.
    QRect window;
    bool anywhere = false;
    // The walk gives up after this long or this many elements: a tree that keeps changing
    // or loops cannot hold the run.
    int budgetMs = 8000;
    int maxElements = 20000;
    // Press the button found through its accessibility action ("press" or "click") instead
    // of leaving the click to the pointer.
    bool press = false;
    // Every element taken off the queue is printed ("  walk: <role> <title>").
    bool printWalk = false;
    // Buttons of the title whose rectangle this refuses are passed over (called on the
    // accessibility thread with the button's and the window's rectangles).
    std::function<bool(const QRect& button, const QRect& window)> accept;
};

struct SearchAnswer {
    std::optional<QRect> button; // on screen; none when not found
    QString trouble;             // why not, for the failure line
    bool pressed = false;        // the press action was performed
    int visited = 0;
};

// Walks the tree breadth first on the accessibility thread, never visiting an element
// twice, while the main thread keeps serving the tree. `then` is called once, on the main
// thread.
void findButton(const ButtonSearch& search, std::function<void(const SearchAnswer&)> then);

} // namespace tovik::clicktest
