#pragma once

#include "app/celebrations/moment_cards.h"
#include "app/celebrations/moment_note.h"
#include "core/concurrency/life.h"
#include "core/concurrency/main_timer.h"

#include <QObject>
#include <QRectF>
#include <QRegion>
#include <array>
#include <memory>
#include <optional>

namespace tovik {

namespace platform {
class Screens;
}
namespace ui {
class FloatingPanel;
}

// What the floating moment card draws: its content and its two clocks. Main thread only.
class PopModel final : public QObject {
    Q_OBJECT
public:
    std::optional<MomentNoteContent> content;
    double began = 0; // uptime seconds when the card was shown
    std::optional<double> closedAt;
    bool fast = false;
    bool settled = true; // the entrance is over: the card stands still
    bool reduced = false;
    bool hovering = false;
    std::function<void()> onAction;
    std::function<void()> onClose;
    std::function<void(bool)> onHover;
    // Where the card's two buttons stand in the panel (main button, then "Later").
    std::array<QRectF, 2> targets{};
    // A button moved: the panel's input region follows it (once per frame).
    std::function<void()> onTargets;
    bool targetsMoved = false;

    void publish() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
};

// Shows one celebration moment at a time as a card floating above the bottom of the
// screen, over every application and without ever taking the keyboard focus from the
// one the user types in. The card plays its sound, stays while the pointer rests on it,
// hides itself after 8 s (3 s after the pointer leaves), and reports its button and its
// end. Main thread only; its delayed steps hold it weakly.
class PopController final : public QObject, public MomentCards {
    Q_OBJECT
public:
    explicit PopController(platform::Screens* screens = nullptr);
    ~PopController() override;

    void show(const Moment& moment) override;
    bool isShowing() const override { return m_moment.has_value(); }
    bool isUp() const override { return m_moment && !m_model->closedAt; }
    std::optional<Moment> moment() const override { return m_moment; }
    void dismiss(bool fast) override;
    bool canPlace() const override;

    PopModel& model() { return *m_model; }

    // Where the card stands, for the live check: the panel and card frames and the
    // buttons, in screen coordinates, and whether the panel lets the pointer through.
    struct Geometry {
        std::optional<QRectF> area;
        QRectF panel;
        QRectF card;
        std::vector<QRectF> targets;
        bool ignoresMouse = false;
    };
    Geometry qaGeometry() const;
    ui::FloatingPanel& panel() { return *m_panel; }

private:
    void after(double seconds, std::function<void()> step);
    void scheduleHide(double seconds);
    void hovered(bool inside);
    void layout();
    // Only the buttons take the pointer: clicks on the card's body and around it reach
    // the application beneath.
    void limitInput();
    void followPointer();

    platform::Screens& m_screens;
    std::unique_ptr<PopModel> m_model;
    std::unique_ptr<ui::FloatingPanel> m_panel;
    std::optional<Moment> m_moment;
    quint64 m_token = 0;
    MainTimer m_hide;
    MainTimer m_pointer;
    bool m_inputLimited = false;
    std::optional<QRegion> m_input; // the input region last sent for this card
    std::vector<MainTimer> m_steps;
    Life m_life;
};

// The card of the model at the present moment of the card clock.
ui::View PopRoot(PopModel* model);

} // namespace tovik
