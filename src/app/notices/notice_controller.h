#pragma once

#include "app/notices/notice.h"
#include "core/concurrency/main_timer.h"
#include "core/concurrency/life.h"
#include "ui/view/view.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

class Sounds;
namespace platform {
class Screens;
}
namespace ui {
class FloatingPanel;
}

// What the notice card draws and what its buttons call. Main thread only.
class NoticeModel final : public QObject {
    Q_OBJECT
public:
    std::optional<Notice> notice;
    double remaining = 1.0; // share of the countdown left: the close button's ring
    bool hovering = false;
    bool fading = false;

    std::function<void(const Notice::Action&)> onAction;
    std::function<void()> onClose;

    void publish() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
};

// The floating notice card above the pill area: one notice at a time, a countdown that
// stands still under the pointer, a fade when it goes. Main thread only.
class NoticeController final : public QObject {
    Q_OBJECT
public:
    explicit NoticeController(Sounds* sounds = nullptr, platform::Screens* screens = nullptr);
    ~NoticeController() override;

    // Shows the card, replacing any on screen, plays the pop cue and counts down its
    // duration (unless it waits).
    void show(const Notice& notice);
    // Stops the countdown and fades the card out.
    void hide();
    bool isShowing() const { return m_model->notice && !m_model->fading; }

    NoticeModel& model() { return *m_model; }
    const std::optional<Notice>& current() const { return m_model->notice; }
    // Every notice shown (for tests and the self-test).
    const QList<Notice>& shown() const { return m_shown; }
    ui::FloatingPanel& panel() { return *m_panel; }
    // Where the desktop can show no card of ours without it taking the keyboard, each notice
    // goes here instead (the desktop's notifications) and no card shows. Unset: the card.
    void setOutlet(std::function<void(const Notice&)> outlet) { m_outlet = std::move(outlet); }

Q_SIGNALS:
    void changed();

private:
    void layout();
    void startCountdown(double duration);

    Sounds* m_sounds;
    platform::Screens& m_screens;
    std::unique_ptr<NoticeModel> m_model;
    std::unique_ptr<ui::FloatingPanel> m_panel;
    MainTimer m_timer;
    QList<Notice> m_shown;
    std::function<void(const Notice&)> m_outlet;
    Life m_alive;
};

// The card for a model (also drawn by the render tools without a controller).
ui::View NoticeCardView(NoticeModel* model);

} // namespace tovik
