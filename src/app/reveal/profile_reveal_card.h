#pragma once

#include "app/reveal/fold_content.h"
#include "app/reveal/fold_timeline.h"
#include "core/concurrency/life.h"
#include "core/concurrency/main_timer.h"
#include "ui/view/view.h"

#include <QDateTime>
#include <functional>
#include <optional>
#include <utility>

namespace tovik {

// What the reveal card is given: its content, the stage's run mark and the four actions.
// The card replays only when its owner stores a new start for its fold in `playing`
// (opening the card, "Play again"); it changes none of its own state on a click.
struct RevealCardSpec {
    FoldContent fold;
    // The fold whose run was started last, and when (StageMemory::playing()).
    std::optional<std::pair<HomeStage::Fold, QDateTime>> playing;
    // A fixed moment of the reveal to draw (renders, the self-test); not capped.
    std::optional<double> drawTime;
    std::function<void()> onAgain;
    std::function<void()> onClose;
    std::function<void()> onShare;
    std::function<void()> onMore;
};

// The card's clock and its running rule, pure.
namespace RevealClock {
// Seconds of the reveal to draw at `date`: the fixed time when set, the final frame with
// reduced motion or when another fold (or none) plays, else the time since the start,
// capped at the final time (negative before it).
double time(const QDateTime& date, const RevealCardSpec& card, bool reduceMotion);
// Whether the card draws frame after frame: a run started less than the run window ago,
// not yet stamped as played, no fixed time, no reduced motion.
bool running(const QDateTime& now, const RevealCardSpec& card, bool reduceMotion,
             const std::optional<QDateTime>& playedAt);
} // namespace RevealClock

// Marks a run as played a little after it ends, so the card stops drawing frames. A new
// start calls off the wait of the previous one without a stamp: a run restarted during
// the wait plays again from its first frame instead of freezing there.
class PlayedStamp {
public:
    ~PlayedStamp();
    // Follows the start of the current run (none: nothing to stamp); `stamped` is called
    // on the main thread when the stamp is written.
    void follow(const std::optional<QDateTime>& start, std::function<void()> stamped);
    const std::optional<QDateTime>& playedAt() const { return m_playedAt; }

private:
    bool m_following = false;
    std::optional<QDateTime> m_start;
    std::optional<QDateTime> m_playedAt;
    MainTimer m_wait;
    Life m_life;
};

// "Your dot on the talker map: The Diplomat", or with the spot it moved from.
QString revealMapLabel(const FoldContent& fold);

// The large dark card that reveals a talker profile: the talker map with the dot's
// journey, the voiceprint medallion, the kind with its table, the numbers, the progress
// to the next edition and the buttons "Play again", the content's own lead and "Share
// the cover". 1080 points wide, as tall as its content, always dark.
ui::View ProfileRevealCard(RevealCardSpec spec);
// The card at one frame (renders, the benchmark, tests).
ui::View ProfileRevealCardFrame(const RevealCardSpec& spec, const FoldTimeline::Frame& frame);
// The round close button, "Fold away".
ui::View CardClose(std::function<void()> action);

} // namespace tovik
