#pragma once

#include "app/notices/answer_panel.h"
#include "core/concurrency/main_timer.h"
#include "core/concurrency/life.h"
#include "ui/view/view.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

namespace platform {
class Screens;
}
namespace ui {
class FloatingPanel;
}

// What the command note shows and what its chips call. Main thread only.
class CommandNoteModel final : public QObject {
    Q_OBJECT
public:
    struct Content {
        enum class Kind { none, keepUndo, plain };
        Kind kind = Kind::none;
        QString title;
        QString detail;
        bool undone = false; // keepUndo

        static Content keepUndo(QString title, QString detail, bool undone) { return {Kind::keepUndo, title, detail, undone}; }
        static Content plain(QString title, QString detail) { return {Kind::plain, title, detail, false}; }
        bool operator==(const Content&) const = default;
    };

    Content content;
    double remaining = 1.0;
    bool hovering = false;
    bool fading = false;
    std::function<void()> onUndo;
    std::function<void()> onRedo;
    std::function<void()> onKeep;

    void publish() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
};

// The command note over the pill area: a result to keep or undo with a countdown, or a
// plain line of guidance. It never takes the keyboard focus. Main thread only.
class CommandNoteController final : public QObject {
    Q_OBJECT
public:
    explicit CommandNoteController(platform::Screens* screens = nullptr);
    ~CommandNoteController() override;

    void show(const CommandNoteModel::Content& content);
    // Stops the countdown and fades the card out after the given seconds.
    void hide(double after);
    bool isShowing() const { return m_model->content.kind != CommandNoteModel::Content::Kind::none && !m_model->fading; }

    CommandNoteModel& model() { return *m_model; }
    // Every content shown (for tests and the self-test).
    const QList<CommandNoteModel::Content>& shown() const { return m_shown; }
    ui::FloatingPanel& panel() { return *m_panel; }

    // Called when a Keep/Undo note's countdown runs out.
    std::function<void()> onExpired;
    // The panel's place instead of the screen's (the self-test parks it).
    std::optional<QPoint> parkedOrigin;

    static constexpr double countdown = 6.0;

Q_SIGNALS:
    void changed();

private:
    void place();
    void startCountdown(double duration);

    platform::Screens& m_screens;
    std::unique_ptr<CommandNoteModel> m_model;
    std::unique_ptr<ui::FloatingPanel> m_panel;
    MainTimer m_timer;
    MainTimer m_hideWork;
    QList<CommandNoteModel::Content> m_shown;
    Life m_alive;
};

ui::View CommandNoteView(CommandNoteModel* model);

} // namespace tovik
