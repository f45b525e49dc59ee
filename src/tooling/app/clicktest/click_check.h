#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

namespace tovik::clicktest {

// One check of the click-through self-test: put the program into a state, find a button
// by its accessible title, click it with the real pointer and judge what the models say.
// A check with `custom` neither searches nor clicks: it reports through the callback.
struct Check {
    QString name; // levels joined by " › "
    std::function<void()> setUp = [] {};
    QString button;
    // The button may lie in any window of the program (a menu's panel, a sheet's window);
    // it is pressed through accessibility.
    bool floating = false;
    std::function<bool()> passed = [] { return true; };
    // Among buttons of that title, the first (breadth first) whose screen rectangle this
    // accepts, given the main window's: a page's "Style" tab, not the sidebar's "Style".
    std::function<bool(const QRect& button, const QRect& window)> accept;
    std::function<void(std::function<void(bool)>)> custom;
    // Pressed through accessibility (its "press" action), not clicked with the pointer.
    bool press = false;
    // The check's own time-out (a walk of a whole window), or 0 for the run's.
    int timeoutMs = 0;
    // The wait after the set-up, or -1 for the run's (a check that waits for the program
    // itself has none).
    int settleMs = -1;
};

// The checks whose name begins with one of the "|"-separated prefixes (empty pieces are
// dropped), in the list's order; all of them when `only` is none. An empty answer for a
// given filter is an error the run reports: a filter that matches nothing tests nothing.
// `skip` then leaves out the checks whose name begins with one of its prefixes, so one long
// group can run on a desktop of its own beside the rest.
QList<Check> filterChecks(const QList<Check>& checks, const std::optional<QString>& only,
                          const std::optional<QString>& skip = std::nullopt);

} // namespace tovik::clicktest
