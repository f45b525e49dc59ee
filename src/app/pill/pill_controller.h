#pragma once

#include "app/pill/level_meter.h"
#include "app/pill/pill_model.h"
#include "app/pill/serious_frame.h"
#include "core/concurrency/main_timer.h"
#include "core/concurrency/life.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <memory>
#include <optional>

namespace tovik {

namespace platform {
class Screens;
}
namespace ui {
class FloatingPanel;
}

// The dictation pill: a frameless panel at the bottom centre of the screen under the
// pointer that never takes focus. It shows a state, hides by itself after the right
// delay, and takes clicks only while the pointer is over one of its buttons. Main thread.
class PillController final : public QObject {
    Q_OBJECT
public:
    // What the pill was asked to show (kept for tests and the self-test).
    struct Shown {
        PillState state;
        std::optional<double> autoHideAfter;
        bool operator==(const Shown&) const = default;
    };

    explicit PillController(platform::Screens* screens = nullptr);
    ~PillController() override;

    // Shows the state; with a delay (always for `inserted`) it hides by itself.
    void show(const PillState& state, std::optional<double> autoHideAfter = std::nullopt);
    // Back to the idle look; the panel leaves once the time line has played out.
    void applyIdle();
    // The final fold, then idle.
    void finishAndHide();

    // Where the buttons are now, in screen coordinates (y down).
    QList<SeriousMotion::TargetRect> targets() const;
    // The pointer at a screen point: the panel takes clicks only over a button.
    void pointerMoved(QPoint point);

    PillModel& model() { return *m_model; }
    LevelMeter& meter() { return m_meter; }
    const PillState& state() const { return m_model->state(); }
    const QList<Shown>& history() const { return m_history; }
    void clearHistory() { m_history.clear(); }

    ui::FloatingPanel& panel() { return *m_panel; }
    // The panel's place instead of the screen's (the self-test parks it far off screen).
    std::optional<QPoint> parkedOrigin;
    // Used instead of the real pointer when set.
    std::optional<QPoint> qaPointer;
    bool holdingNote() const { return m_holdingNote; }
    bool pointerFollowed() const { return m_pointerTimer.isValid(); }

    static constexpr QSize panelSize{400, 124};

Q_SIGNALS:
    void changed();

private:
    void scheduleHide(double delay);
    void followPointer();
    void stopFollowingPointer();
    bool interactive() const;
    void setTakesClicks(bool on);
    double now() const;
    // Without a compositor the transparent part of the panel would show black: the
    // window is cut to what the frame draws.
    void followShape();
    void updateShape();

    platform::Screens& m_screens;
    std::unique_ptr<PillModel> m_model;
    LevelMeter m_meter;
    std::unique_ptr<ui::FloatingPanel> m_panel;
    MainTimer m_hideWork;
    MainTimer m_pointerTimer;
    MainTimer m_shapeTimer;
    bool m_holdingNote = false;
    QList<Shown> m_history;
    Life m_alive;
};

} // namespace tovik
