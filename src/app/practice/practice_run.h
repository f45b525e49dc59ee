#pragma once

#include "app/practice/practice_card.h"
#include "app/practice/practice_lesson.h"
#include "app/practice/practice_text.h"
#include "core/concurrency/life.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <optional>

namespace tovik {

class TeachSteps;
struct PracticeScenario;

// One practice lesson on screen: the box's text and how far the user got. It watches the
// saved dictations and commands, and judges them by what landed in its own box. Lives as
// long as its modal; delayed steps do nothing once it has gone. Main thread only.
class PracticeRun final : public QObject {
    Q_OBJECT
public:
    // The change waiting on the Keep/Undo card, and when it landed (uptime seconds).
    struct Note {
        QString title;
        double at = 0;
        bool operator==(const Note&) const = default;
    };

    // A render's preset text, finished state and note stand in for a fresh start.
    PracticeRun(PracticeLesson lesson, TeachSteps* teach, const PracticeScenario& preset);

    PracticeLesson lesson() const { return m_lesson; }
    const QString& text() const { return m_text; }
    void setText(const QString& text);
    bool done() const { return m_done; }
    int changes() const { return m_changes; }
    const std::optional<Note>& note() const { return m_note; }
    PracticeTextHandle& handle() { return m_handle; }
    // The instruction under the card, in its form for the state now.
    PracticeInstructionSpec instruction() const;
    // A distinct name for each instruction form, so a new form replaces the line.
    int instructionForm() const;

    // The modal came on screen: the cursor is placed 0.45 s later.
    void opened();
    // Selects the lesson's target in the box (or just focuses it).
    void place();
    void dictationFinished();
    void commandFinished(const QVariantMap& info);
    // The Keep/Undo card's two buttons.
    void undo();
    void keep();
    // Opens the next lesson of the catalogue in place of this one.
    void nextTip();

    // Delays of the lesson's steps, in seconds.
    static constexpr double placeDelay = 0.45;
    static constexpr double judgeDelay = 0.15;
    static constexpr double reselectDelay = 0.2;

Q_SIGNALS:
    void changed();

private:
    void after(double seconds, void (PracticeRun::*step)());
    void judgeDictation();
    void judgeCommand();
    bool landedSinceJudged() const;
    void finish();

    PracticeLesson m_lesson;
    QPointer<TeachSteps> m_teach;
    PracticeTextHandle m_handle;
    QString m_text;
    QString m_before;
    QString m_initial;
    int m_changes = 0;
    bool m_done = false;
    std::optional<Note> m_note;
    QString m_pendingTitle;
    int m_judgedLanded = 0;
    Life m_life;
};

} // namespace tovik
