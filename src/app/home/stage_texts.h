#pragma once

#include "core/insights/calendar.h"
#include "core/insights/home_facts.h"
#include "core/insights/home_stage.h"
#include "core/insights/insights_snapshot.h"

#include <QDateTime>
#include <QString>

namespace tovik {

// The trigger key as the Home page's texts name it, read from the settings each time:
// the key's name on this desktop ("Right Super", "Right Alt").
QString triggerLabel();

// An integer in the user's locale, with grouping separators (12,480).
QString grouped(qint64 value);

// "Good morning" (0-11), "Good afternoon" (12-17), "Good evening" (18-23) by the hour
// of `now` in the calendar, then ", " and the first name when there is one.
QString homeGreeting(const QString& firstName, const QDateTime& now, const Calendar& calendar);

namespace StageTexts {

// A card's identity: a new key cross-fades the stage ("tip-dictionary", "trick-3").
QString key(const HomeStage::Pick& pick);
// The name of a card's dot ("Tip", "Your talker profile").
QString dotName(const HomeStage::Pick& pick);

} // namespace StageTexts

// The progress card before the first talker profile: how far, and when at this pace.
struct StageProgress {
    InsightsSnapshot::UnlockProgress unlock;
    HomeFacts facts;

    QString title() const;
    // `now` and the calendar name tomorrow's weekday; `trigger` is the key's label.
    QString line(const QDateTime& now, const Calendar& calendar, const QString& trigger) const;
};

// One tip card's texts.
struct StageTip {
    HomeStage::Tip tip;
    HomeFacts facts;

    QString title(const QString& trigger) const;
    QString line(const QString& trigger) const;
    QString primaryLabel() const;
};

// A word milestone's texts.
struct StageMilestone {
    qint64 words = 0;
    HomeFacts facts;
    bool revealed = false;

    QString headline() const;
    QString line() const;
    // The time saved over the milestone's words, in words ("two hours", "37 minutes").
    QString savedWords() const;
    // The minutes saved over the milestone's words.
    double share() const;
    // A number of minutes as a short duration ("45 min", "1.5 h", "12 h").
    static QString duration(double minutes);
};

// The word count at which the next profile edition opens, for a word count.
qint64 nextUpdateAt(qint64 words);

} // namespace tovik
