#pragma once

#include "core/insights/calendar.h"
#include "core/insights/home_facts.h"
#include "core/insights/insights_range.h"
#include "core/insights/insights_snapshot.h"
#include "ui/view/view.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

// What the Share button hands the share poster: the range's figures and the few facts
// of the whole history it names.
struct InsightsShare {
    InsightsSnapshot::RangeStats r;
    InsightsRange range = InsightsRange::week;
    int streak = 0;
    QString name;
    std::optional<InsightsProfile::Kind> talker; // only once a profile was revealed
    std::optional<QPointF> spot;                 // the profile's place on the talker map
    QList<PrintStroke> strokes;
    qint64 allTimeWords = 0;
    QDateTime now;
};

// The insights page's model: the tab shown and its form for this run, and the
// range, which lives in the settings under "insightsRange" so that it outlasts the run.
// Main thread only; changed() announces every change, the range's included.
class InsightsUI final : public QObject {
    Q_OBJECT
public:
    enum class Tab { activity, style };

    // The ranges the page offers: week, month, year (never day).
    static const QList<InsightsRange>& ranges();
    // "Style" or "Your voice", exactly, name the style tab; anything else the activity tab.
    static Tab tab(const std::optional<QString>& name);
    static QString rawValue(Tab tab); // "Activity", "Style"
    // The date span of a range under the page title: "Dec 9 to 15", "Jan to Dec 2026".
    static QString rangeLine(InsightsRange range, const QDateTime& now, const Calendar& calendar);

    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    bool inDepth() const { return m_inDepth; }
    void setInDepth(bool on);

    // Read afresh from the settings each time: a range the page does not offer, an
    // unknown name or none is the week; an older "All time" is the year. A range just
    // chosen holds until the settings have it.
    InsightsRange range() const;
    // Shown at once; the settings file is written on the settings' queue, since its flush
    // to the disk can take a second on a busy disk.
    void setRange(InsightsRange range);

    // The share poster and its sheet belong to the sharing surfaces: the window wires
    // them here. Without it the Share button stays disabled.
    using ShareHandler = std::function<void(const InsightsShare&)>;
    void setShareHandler(ShareHandler handler);
    const ShareHandler& shareHandler() const { return m_share; }
    // The pace card of the activity tab is drawn by the sharing surfaces' card set; without
    // it the tab leaves the card out.
    using PaceCardMaker = std::function<ui::View(int wpm)>;
    void setPaceCard(PaceCardMaker maker);
    const PaceCardMaker& paceCard() const { return m_paceCard; }

Q_SIGNALS:
    void changed();

private:
    Tab m_tab = Tab::activity;
    bool m_inDepth = false;
    ShareHandler m_share;
    PaceCardMaker m_paceCard;
    std::optional<InsightsRange> m_chosen;
    quint64 m_choices = 0;
    std::shared_ptr<const void> m_life = std::make_shared<int>(0);
};

// "today", "this week", "this month", "this year".
QString insightsRangePhrase(InsightsRange range);

// The day and calendar the page counts "today" in: the snapshot's own (the start of the
// day it was computed on), so that no label shifts past midnight before the numbers do;
// the clock's before a first load.
QDateTime insightsNow(const InsightsSnapshot& s);
Calendar insightsCalendar(const InsightsSnapshot& s);
// The range's statistics, or empty ones when the snapshot has none.
const InsightsSnapshot::RangeStats& insightsRangeStats(const InsightsSnapshot& s, InsightsRange range);
// Seconds from `now` to the next midnight of the calendar's zone (a second past it).
double secondsUntilNextDay(const QDateTime& now, const Calendar& calendar);
// A talker kind is stored under "revealedProfile" (whichever kind).
bool insightsProfileRevealed();

} // namespace tovik
