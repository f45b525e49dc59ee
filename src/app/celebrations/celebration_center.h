#pragma once

#include "app/celebrations/moment_cards.h"
#include "app/pill/pill_state.h"
#include "app/pipeline/dictation_controller.h"
#include "core/concurrency/main_timer.h"
#include "core/concurrency/life.h"
#include "core/seals/cabinet_facts.h"
#include "core/seals/celebration_ledger.h"
#include "core/seals/celebrations.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

class DictationStore;
class MainModel;
class Updater;

// Decides when a celebration moment is shown, so that no card ever interrupts speaking.
// It takes the new moments from the history facts and seal states into the ledger's
// stored queue and hands them to the cards one at a time, only while the user is present,
// not dictating and the pill at rest; it backs off while the user is away, puts back a
// card a dictation cut short within 2.5 s, and records what was seen. With seal moments
// only inside the program and the main window not in front, a waiting seal becomes the
// status item's dot instead. Main thread only; its timers and background reads hold it
// weakly.
class CelebrationCenter final : public QObject {
    Q_OBJECT
public:
    struct Services {
        std::shared_ptr<DictationStore> store; // none: no facts of its own, checks only pump
        MomentCards& cards;
        std::function<PillState::Kind()> pillState;
        std::function<void()> pillIdle;
        // Seconds since the user's last input of any kind; none: always present.
        std::function<double()> secondsSinceInput;
        std::function<bool()> screenLocked;
        // The main window is active, shown and not minimized.
        std::function<bool()> tovikInFront;
        Updater* updater = nullptr; // watched for a ready build
        qint64 runningBuild = 0;
    };

    explicit CelebrationCenter(Services services);
    ~CelebrationCenter() override;

    // Starts watching saved dictations, the updater and the program's activation, and asks
    // for the first check in 20 s. Once.
    void start();
    // The main window's model (held weakly) supplies the facts after each of its reloads;
    // while its first-run card is up, moments and cards wait, and come soon after it.
    void attach(MainModel& model);
    void sessionBegan();
    void activity(DictationController::Activity activity);
    // The machine woke, the screens woke, the session became active or the screen was
    // unlocked: the user may be back.
    void userReturned();

    // Set by the shell.
    std::function<void(const Moment&)> onOpen;
    std::function<void(bool)> onSealWaiting;
    std::function<bool()> sessionLive = [] { return false; };
    // The onboarding window is up: moments and cards wait in the queue until it ends, so
    // that none covers its buttons.
    std::function<bool()> onboardingOpen = [] { return false; };
    // The onboarding window went: what waited is shown soon.
    void onboardingEnded();

    const CelebrationLedger& ledger() const { return m_ledger; }
    bool sealWaiting() const { return m_sealWaiting; }
    // What a finished check or reload found: the facts and the seals earned but not seen.
    void take(const HistoryFacts& facts, const QList<BadgeState>& unseenSeals);

private:
    void check();
    // `idleAfter`: the tray sits idle after this check (the start's), so the code it ran may go.
    void scheduleCheck(double seconds, bool idleAfter = false);
    void noteUpdate(qint64 build);
    void pump();
    void pumpSoon(double seconds);
    void pumpAfter(double seconds);
    MomentCheck momentCheck(const QDateTime& now) const;
    bool goodTime() const;
    bool away() const;
    bool show(const QDateTime& now);
    void gone(const Moment& moment, bool cutShort);
    void celebrate(const Moment& moment);
    void letGo(const Moment& moment);
    void cutCard();
    void setSealWaiting(bool waiting);
    bool isOn(const Moment& moment) const;
    void save() const;
    static void playSound(const Moment& moment);
    // The note facts of the seals about to be shown, computed from the history off the
    // main thread; a card shown before they are in has no fact line.
    void refreshNoteFacts(const QList<BadgeState>& seals);
    std::optional<std::pair<QString, QString>> sealFact(const Moment& moment) const;

    Services m_services;
    CelebrationLedger m_ledger;
    QPointer<MainModel> m_model;
    std::optional<QDateTime> m_shownBefore;
    QDateTime m_shownAt;
    std::optional<QDateTime> m_cutAt;
    bool m_dictating = false;
    double m_lastDictation = -1e9; // uptime seconds
    double m_awayWait = 2.0;
    MainTimer m_checkWork;
    bool m_checking = false;
    bool m_checkAgain = false;
    bool m_idleAfterCheck = false;
    MainTimer m_retry;
    std::optional<qint64> m_words;
    bool m_sealWaiting = false;
    bool m_firstRunOpen = false; // as the attached model last told it
    QHash<QString, CabinetFacts::NoteFact> m_noteFacts;
    Life m_life;
};

} // namespace tovik
