#pragma once

#include "core/insights/home_stage.h"
#include "core/settings/defaults_store.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <optional>

namespace tovik {

class MainModel;

// The home stage's remembered state: the highest talker-profile edition the user has
// seen, the fold cards' states and which card is unfolded now. The deck and the cards
// that read it come with the home page. Main thread only; changed() announces changes.
// In a dry run nothing of its own is read or written. The window's pages own one.
class StageMemory final : public QObject {
    Q_OBJECT
public:
    using Fold = HomeStage::Fold;
    using FoldState = HomeStage::FoldState;

    explicit StageMemory(DefaultsStore defaults, bool dryRun = false);

    std::optional<qint64> seenEdition() const { return m_seenEdition; }
    const std::optional<Fold>& cardOpen() const { return m_cardOpen; }
    // The fold whose card was opened last, and when: the reveal card's animation runs from it.
    const std::optional<std::pair<Fold, QDateTime>>& playing() const { return m_playing; }

    // The fold's state as saved in this run, else as stored.
    FoldState state(const Fold& fold) const;
    void save(const Fold& fold, const FoldState& state);
    void openCard(const Fold& fold);
    // Raises the seen edition to at least this one; it never goes down.
    void markEditionSeen(qint64 edition);

    // The profile was revealed outside the stage: its edition counts as seen, its fold as
    // unlocked now, and its card opens.
    void reveal(const MainModel& model);
    // After a load: a user who saw a profile before editions were counted gets one.
    void baselineEdition(const MainModel& model);

Q_SIGNALS:
    void changed();

private:
    bool profileRevealed() const;

    DefaultsStore m_defaults;
    bool m_dryRun = false;
    std::optional<qint64> m_seenEdition;
    QHash<QString, FoldState> m_states;
    std::optional<Fold> m_cardOpen;
    std::optional<std::pair<Fold, QDateTime>> m_playing;
};

} // namespace tovik
