#pragma once

#include "app/surfaces/panel_animation.h"
#include "core/command/command_extras.h"
#include "core/concurrency/life.h"
#include "core/settings/setting_enums.h"
#include "platform/screens/screens.h"
#include "ui/view/view.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

namespace ui {
class FloatingPanel;
}

// The answer card's conversation and what its controls call. Main thread only.
class AnswerModel final : public QObject {
    Q_OBJECT
public:
    struct Exchange {
        QString id;
        QString question;
        QString answer;
        QString source; // what was read to answer; empty shows no such line
        bool operator==(const Exchange&) const = default;
    };
    enum class DragPhase { changed, ended };

    QList<Exchange> exchanges; // oldest first; the last is the one shown in full
    bool canInsert = false;
    bool copied = false;
    bool movable = true;
    double maxBodyHeight = 480;

    std::function<void()> onClose;
    std::function<void()> onCopy;
    std::function<void()> onInsert;
    std::function<void(DragPhase)> onDrag;
    std::function<void()> onHome;
    std::function<void()> onResize;

    std::optional<Exchange> current() const
    {
        return exchanges.isEmpty() ? std::nullopt : std::optional(exchanges.last());
    }
    void publish() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
};

// The floating answer card of command mode: opens at the chosen spot on the screen under
// the pointer, can be dragged by its handle (remembered per screen) and sent home, grows
// with its answer and fades out when hidden. It never takes the keyboard focus.
class AnswerPanelController final : public QObject {
    Q_OBJECT
public:
    explicit AnswerPanelController(platform::Screens* screens = nullptr);
    ~AnswerPanelController() override;

    // Puts an exchange on the card; a follow-up while it shows joins the conversation.
    void show(const QString& question, const QString& answer, const std::optional<QString>& source, bool canInsert,
              bool followUp);
    // The exchange alone on a card that offers no insert.
    void present(const AnswerModel::Exchange& exchange)
    {
        show(exchange.question, exchange.answer,
             exchange.source.isEmpty() ? std::nullopt : std::optional(exchange.source), false, false);
    }
    void hide(double after);
    bool isShowing() const { return m_showing; }
    // The exchanges on the card, oldest first.
    QList<CommandExtras::Exchange> conversation() const;

    AnswerModel& model() { return *m_model; }
    ui::FloatingPanel& panel() { return *m_panel; }
    std::optional<QPoint> parkedOrigin;
    AnswerSpot spot() const { return m_spot; }
    QPointF inset() const { return m_inset; }
    bool animating() const { return m_animating; }

    static constexpr double margin = 24;

Q_SIGNALS:
    void changed();

private:
    std::optional<QRect> frame();
    void updateMaxHeight();
    void open();
    void replace();
    void drag(AnswerModel::DragPhase phase);
    void clampInset();
    void goHome();
    QSize fittingSize();
    std::optional<platform::ScreenInfo> currentScreen() const;

    platform::Screens& m_screens;
    std::unique_ptr<AnswerModel> m_model;
    std::unique_ptr<ui::FloatingPanel> m_panel;
    bool m_showing = false;
    std::optional<QString> m_screenKey;
    AnswerSpot m_spot = AnswerSpot::right;
    QPointF m_inset{28, 28};
    struct DragStart {
        QPoint mouse;
        QPointF inset;
    };
    std::optional<DragStart> m_dragStart;
    bool m_animating = false;
    MainTimer m_hideWork;
    PanelAnimation m_animation;
    Life m_alive;
};

ui::View AnswerCardView(AnswerModel* model);

} // namespace tovik
