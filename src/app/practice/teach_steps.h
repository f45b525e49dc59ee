#pragma once

#include "app/practice/practice_lesson.h"
#include "core/concurrency/main_task.h"
#include "core/settings/defaults_store.h"

#include <QMetaObject>
#include <QObject>
#include <optional>

namespace tovik {

class DictationController;

// The guided-practice coordinator: the shell owns one for the program, every part of it
// opens a practice lesson through it, and the main window shows the lesson it publishes. Main thread only;
// changed() announces every change of a published field.
class TeachSteps final : public QObject {
    Q_OBJECT
public:
    // Reads its flag from `defaults`; in a dry run the offer counts as settled and
    // nothing is read or written.
    explicit TeachSteps(DefaultsStore defaults, bool dryRun = false);

    // --- Published -------------------------------------------------------------------
    // The lesson whose modal is up; the main window sets it back to none on dismissal.
    const std::optional<PracticeLesson>& practice() const { return m_practice; }
    void setPractice(std::optional<PracticeLesson> lesson);
    // The Command Mode offer is settled; only ever turns true, and is then stored under
    // "teach.commandMode.taught" (except in a dry run).
    bool commandModeTaught() const { return m_commandModeTaught; }

    // Opens the lesson after `seconds` on the main loop, or at once when not positive.
    // A lesson showing is replaced; there is no queue.
    void open(PracticeLesson lesson, double seconds);
    // Records a finished lesson: a command lesson settles the Command Mode offer.
    void practiced(PracticeLesson lesson);

    // Keeps the controller (weakly) and starts observing saved dictations once.
    void attach(DictationController& controller);
    // None when never attached or once the controller is gone.
    DictationController* controller() const;
    // Saved dictations seen since attach(): the hook the practice checks build on.
    int savesSeen() const { return m_savesSeen; }

Q_SIGNALS:
    void changed();

private:
    void settleCommandMode();
    void dictationSaved();

    std::optional<PracticeLesson> m_practice;
    bool m_commandModeTaught = false;
    DefaultsStore m_defaults;
    bool m_dryRun = false;
    DictationController* m_controller = nullptr;
    LifeToken m_controllerLife;
    QMetaObject::Connection m_observer;
    int m_savesSeen = 0;
};

} // namespace tovik
