#pragma once

#include "app/notices/notice.h"
#include "app/practice/practice_lesson.h"
#include "core/concurrency/life.h"
#include "core/concurrency/main_timer.h"
#include "core/insights/teach_schedule.h"
#include "core/settings/defaults_store.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <functional>
#include <optional>
#include <utility>

namespace tovik {

class DictationController;

// The coach after onboarding, and the one way into a practice lesson: every part of the
// program opens a lesson with open(), the main window shows the lesson it publishes. It
// watches the saved dictations and, once each, offers Command Mode (after 10 dictations
// or 1,000 words by voice) and a check-in (on a day with dictation, from the third day
// of use) through the notice card. Main thread only; changed() announces every change of
// a published field.
class TeachSteps final : public QObject {
    Q_OBJECT
public:
    // Reads its flags from `defaults`; in a dry run both count as settled and nothing is
    // read or written.
    explicit TeachSteps(DefaultsStore defaults, bool dryRun = false);

    // --- Published -------------------------------------------------------------------
    // The lesson whose modal is up; the main window sets it back to none on dismissal.
    const std::optional<PracticeLesson>& practice() const { return m_practice; }
    void setPractice(std::optional<PracticeLesson> lesson);
    // The Command Mode offer is settled; only ever turns true, and is then stored under
    // "teach.commandMode.taught" (except in a dry run).
    bool commandModeTaught() const { return m_commandModeTaught; }
    bool checkInShown() const { return m_checkInShown; }

    // Opens the lesson after `seconds` on the main loop, or at once when not positive.
    // A lesson showing is replaced; there is no queue.
    void open(PracticeLesson lesson, double seconds);
    // Records a finished lesson: a command lesson settles the Command Mode offer.
    void practiced(PracticeLesson lesson);

    // Keeps the controller (weakly) and starts observing saved dictations once, unless
    // both offers are settled.
    void attach(DictationController& controller);
    // None when never attached or once the controller is gone.
    DictationController* controller() const;
    // Saved dictations seen since attach().
    int savesSeen() const { return m_savesSeen; }

    // Whether one of the program's own windows is in front: nothing is offered then.
    std::function<bool()> ownAppInFront;

    // Seconds after the last of a burst of saves before the history is read.
    static constexpr double debounce = 1.2;

    // Decides on a tally read from the history (what the check hands back to the main
    // thread): shows at most one notice.
    void decide(const TeachSchedule::Tally& tally);

    // The notices, for the cards and the render set.
    static Notice commandModeOffer(const TeachSchedule::Tally& tally);
    static Notice checkIn();
    // ("notice-teach-1000", …), ("notice-teach-10", …), ("notice-check-in", …).
    static QList<std::pair<QString, Notice>> renderNotices();

Q_SIGNALS:
    void changed();

private:
    void settleCommandMode();
    void dictationSaved();
    void check();
    bool busy() const;

    std::optional<PracticeLesson> m_practice;
    bool m_commandModeTaught = false;
    bool m_checkInShown = false;
    DefaultsStore m_defaults;
    bool m_dryRun = false;
    DictationController* m_controller = nullptr;
    LifeToken m_controllerLife;
    QMetaObject::Connection m_observer;
    MainTimer m_pending;
    int m_savesSeen = 0;
    Life m_life;
};

} // namespace tovik
