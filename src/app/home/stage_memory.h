#pragma once

#include "app/home/home_links.h"
#include "app/home/home_scenario.h"
#include "core/insights/calendar.h"
#include "core/insights/home_stage.h"
#include "core/settings/defaults_store.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <optional>

namespace tovik {

class MainModel;

// The home stage's remembered state and its deck: what the user did with each card
// (revealed, folded away, put off, dismissed, which trick is next, which milestone was
// waved off, which card was shown last), kept in the settings across launches; the deck
// rules' inputs gathered from the window's model and the settings; the card shown now and
// every card action. Main thread only; changed() announces changes. In a dry run nothing
// of its own is read or written (the shown slot is still read). The window's pages own one
// and hand it the stage part of their scenario.
class StageMemory final : public QObject {
    Q_OBJECT
public:
    using Fold = HomeStage::Fold;
    using FoldState = HomeStage::FoldState;
    using Pick = HomeStage::Pick;
    using Tip = HomeStage::Tip;

    // The calendar is the system's unless a test pins one.
    explicit StageMemory(DefaultsStore defaults, bool dryRun = false, Calendar calendar = Calendar(),
                         StageScenario scenario = {});

    // The number of Command Mode tricks the trick index cycles through.
    static constexpr int trickCount = 7;

    std::optional<qint64> seenEdition() const { return m_seenEdition; }
    // The recorded seen edition, else 1 when a profile was revealed, else 0.
    qint64 effectiveSeenEdition() const;
    const std::optional<Fold>& cardOpen() const { return m_cardOpen; }
    void setCardOpen(std::optional<Fold> fold);
    // The fold whose card was opened last, and when: the reveal card's animation runs from it.
    const std::optional<std::pair<Fold, QDateTime>>& playing() const { return m_playing; }
    void setPlaying(std::optional<std::pair<Fold, QDateTime>> playing);
    const std::optional<QDateTime>& progressLater() const { return m_progressLater; }
    const QSet<QString>& newsDismissed() const { return m_newsDismissed; }
    const QHash<Tip, QDateTime>& tipsDismissed() const { return m_tipsDismissed; }
    int trickIndex() const { return m_trickIndex; }
    qint64 milestoneDismissed() const { return m_milestoneDismissed; }
    const std::optional<QString>& slotNow() const { return m_slotNow; }
    int rotation() const { return m_rotation; }

    // What the deck deals in place of its own (one card, tips only, the news on offer).
    const StageScenario& scenario() const { return m_scenario; }
    // Only the window's pages call this, when the window takes a new scenario.
    void setScenario(StageScenario scenario);

    // The fold's state as saved in this run, else as stored.
    FoldState state(const Fold& fold) const;
    void save(const Fold& fold, const FoldState& state);
    void openCard(const Fold& fold);
    // Closes the open card, folding its fold away.
    void closeCard();
    // Raises the seen edition to at least this one; it never goes down.
    void markEditionSeen(qint64 edition);

    // The profile was revealed outside the stage: its edition counts as seen, its fold as
    // unlocked now, and its card opens.
    void reveal(const MainModel& model);
    // After a load: a user who saw a profile before editions were counted gets one.
    void baselineEdition(const MainModel& model);

    // Puts a ready fold (or the progress card) off until 05:00 the next morning.
    void later(const Fold& fold);
    void laterProgress();
    void dismissNews(const QString& id);
    void dismissTip(Tip tip, const QDateTime& now);
    void dismissMilestone(qint64 words);
    void nextTrick();

    // The deck and its inputs, asked anew on every draw.
    QList<Tip> tips(const MainModel& model, const QDateTime& now) const;
    std::optional<Fold> updateFold(const MainModel& model) const;
    QList<Pick> queue(const MainModel& model, const QDateTime& now) const;
    QList<Pick> deck(const MainModel& model, const QDateTime& now) const;
    // The card shown now; chooses the launch slot on the first call with a deck.
    std::optional<Pick> current(const MainModel& model, const QDateTime& now);
    void show(const QString& slot);

    const Calendar& calendar() const { return m_calendar; }
    bool dryRun() const { return m_dryRun; }

    // What the stage opens of other parts of the program (the reveal card, a trick's
    // texts and demo, the share poster); the window wires them.
    HomeLinks links;

Q_SIGNALS:
    void changed();

private:
    bool profileRevealed() const;

    DefaultsStore m_defaults;
    bool m_dryRun = false;
    Calendar m_calendar;
    QHash<QString, FoldState> m_states;
    std::optional<std::pair<Fold, QDateTime>> m_playing;
    std::optional<QDateTime> m_progressLater;
    QSet<QString> m_newsDismissed;
    QHash<Tip, QDateTime> m_tipsDismissed;
    std::optional<qint64> m_seenEdition;
    std::optional<Fold> m_cardOpen;
    StageScenario m_scenario;
    std::optional<QString> m_slotNow;
    int m_rotation = 0;
    int m_trickIndex = 0;
    qint64 m_milestoneDismissed = 0;
};

} // namespace tovik
