#pragma once

#include "app/pipeline/main_timer.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace tovik {

// What the command note above the pill shows.
struct CommandNoteModel {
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
    std::function<void()> onUndo;
    std::function<void()> onRedo;
    std::function<void()> onKeep;
};

// The command note. So far it keeps its content and whether it shows; the panel comes
// with the floating surfaces.
class CommandNoteController final : public QObject {
    Q_OBJECT
public:
    void show(const CommandNoteModel::Content& content);
    // Hides it after the given seconds (0: at once).
    void hide(double after);
    bool isShowing() const { return m_showing; }

    CommandNoteModel& model() { return m_model; }
    const QList<CommandNoteModel::Content>& shown() const { return m_shown; }
    // Called when a Keep/Undo note's countdown runs out.
    std::function<void()> onExpired;

Q_SIGNALS:
    void changed();

private:
    CommandNoteModel m_model;
    bool m_showing = false;
    QList<CommandNoteModel::Content> m_shown;
    MainTimer m_hide;
};

// The answer card of command mode: its model and whether it shows.
struct AnswerModel {
    struct Exchange {
        QString id;
        QString question;
        QString answer;
        QString source;
        bool operator==(const Exchange&) const = default;
    };
    std::optional<Exchange> current;
    bool copied = false;
    std::function<void()> onCopy;
    std::function<void()> onInsert;
    std::function<void()> onClose;
};

class AnswerPanelController final : public QObject {
    Q_OBJECT
public:
    bool isShowing() const { return m_showing; }
    void present(const AnswerModel::Exchange& exchange);
    void hide(double after);
    AnswerModel& model() { return m_model; }

Q_SIGNALS:
    void changed();

private:
    AnswerModel m_model;
    bool m_showing = false;
    MainTimer m_hide;
};

} // namespace tovik
