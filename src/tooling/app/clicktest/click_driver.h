#pragma once

#include "app/clicktest/click_check.h"

#include <QObject>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>

namespace tovik::clicktest {

// Runs checks one after another on the main thread, printing "PASS <name>" or
// "FAIL <name>[: why]" for each. A button found is clicked with mouse events handed to
// the window under it (the windows are parked off the screen), or pressed through its
// accessibility action. The event loop keeps running between the phases of a
// check, so the program draws and answers the accessibility tree. Every check has a
// time-out: a search or a custom check that never answers fails that check, and the run
// goes on with the next one.
class ClickDriver final : public QObject {
    Q_OBJECT
public:
    struct Timing {
        int settleMs = 800;   // after the set-up, and after the click, before the judgement
        int timeoutMs = 20000;
        int scrollMs = 300;   // after a turn of the wheel, before the next search
        int maxScrolls = 12;  // turns of the wheel to bring a button into the window
        int searches = 3;     // a window still settling gets this many looks, retryMs apart
        int retryMs = 500;
    };
    // `window` gives the main window's screen rectangle, searched first.
    ClickDriver(QList<Check> checks, std::function<QRect()> window, Timing timing);
    ~ClickDriver() override;

    // Starts with the first check; `done` gets whether every check passed, once.
    void start(std::function<void(bool)> done);
    int failures() const { return m_failures; }
    // Called after each check's line with its index (a picture of the window, when asked).
    void setAfterCheck(std::function<void(qsizetype)> after) { m_after = std::move(after); }

private:
    void step(qsizetype index);
    void finish(qsizetype index, bool ok, const QString& why);
    // `direction` is the wheel's way when the button did not move on the last turn (0: toward it).
    void search(qsizetype index, quint64 generation, int scrolls, int direction = 0, std::optional<int> lastY = {},
                int misses = 0);
    void click(qsizetype index, QRect button);
    // The check's judgement, once the program settled after its button was activated.
    void judge(qsizetype index);

    QList<Check> m_checks;
    std::function<QRect()> m_window;
    Timing m_timing;
    std::function<void(bool)> m_done;
    std::function<void(qsizetype)> m_after;
    int m_failures = 0;
    bool m_debug = false;
    bool m_walk = false;
    // Bumped when a check ends: a late answer of an earlier check finds it changed.
    quint64 m_generation = 0;
};

} // namespace tovik::clicktest
