#include "app/insights_page/insights_ui.h"

#include "app/insights_page/insights_format.h"
#include "core/concurrency/clock.h"
#include "core/concurrency/main_thread.h"
#include "core/settings/defaults_store.h"
#include "core/settings/tovik_settings.h"

#include <algorithm>

namespace tovik {

namespace {
const QString kRangeKey = QStringLiteral("insightsRange");
}

const QList<InsightsRange>& InsightsUI::ranges()
{
    static const QList<InsightsRange> offered{InsightsRange::week, InsightsRange::month, InsightsRange::year};
    return offered;
}

InsightsUI::Tab InsightsUI::tab(const std::optional<QString>& name)
{
    if (name == QStringLiteral("Style") || name == QStringLiteral("Your voice"))
        return Tab::style;
    return Tab::activity;
}

QString InsightsUI::rawValue(Tab tab)
{
    return tab == Tab::style ? QStringLiteral("Style") : QStringLiteral("Activity");
}

QString InsightsUI::rangeLine(InsightsRange range, const QDateTime& now, const Calendar& calendar)
{
    const QDateTime start = InsightsEngine::start(range, now, calendar);
    const Calendar::Fields s = calendar.fields(start);
    const Calendar::Fields n = calendar.fields(now);
    const bool sameMonth = s.year == n.year && s.month == n.month;
    const QString to = QStringLiteral(" to ");
    switch (range) {
    case InsightsRange::day:
        return Fmt::shortDay(now, calendar);
    case InsightsRange::week:
    case InsightsRange::month: {
        const QString from = Fmt::shortDay(start, calendar);
        if (calendar.dayNumber(start) == calendar.dayNumber(now))
            return from;
        return sameMonth ? from + to + QString::number(n.day) : from + to + Fmt::shortDay(now, calendar);
    }
    case InsightsRange::year: {
        const QString monthYear = Fmt::shortMonth(now, calendar) + u' ' + QString::number(n.year);
        return sameMonth ? monthYear : Fmt::shortMonth(start, calendar) + to + monthYear;
    }
    }
    return {};
}

void InsightsUI::setTab(Tab tab)
{
    m_tab = tab;
    Q_EMIT changed();
}

void InsightsUI::setInDepth(bool on)
{
    m_inDepth = on;
    Q_EMIT changed();
}

InsightsRange InsightsUI::range() const
{
    if (m_chosen)
        return *m_chosen;
    const InsightsRange range = InsightsRanges::fromSaved(TovikSettings::defaults().string(kRangeKey));
    return ranges().contains(range) ? range : InsightsRange::week;
}

void InsightsUI::setRange(InsightsRange range)
{
    m_chosen = range;
    const quint64 choice = ++m_choices;
    Q_EMIT changed();
    const std::weak_ptr<const void> life = m_life;
    DefaultsStore::writeLater([store = TovikSettings::defaults(), value = InsightsRanges::rawValue(range), life, choice, this] {
        store.setString(kRangeKey, value);
        // Written: the settings answer again (the last choice's write lets go).
        MainThread::post([life, choice, this] {
            if (!life.expired() && choice == m_choices)
                m_chosen.reset();
        });
    });
}

void InsightsUI::setShareHandler(ShareHandler handler)
{
    m_share = std::move(handler);
    Q_EMIT changed();
}

void InsightsUI::setPaceCard(PaceCardMaker maker)
{
    m_paceCard = std::move(maker);
    Q_EMIT changed();
}

QString insightsRangePhrase(InsightsRange range)
{
    switch (range) {
    case InsightsRange::day:
        return QStringLiteral("today");
    case InsightsRange::week:
        return QStringLiteral("this week");
    case InsightsRange::month:
        return QStringLiteral("this month");
    case InsightsRange::year:
        return QStringLiteral("this year");
    }
    return {};
}

QDateTime insightsNow(const InsightsSnapshot& s)
{
    // The calendar runs through the week of the computation; days after its today are
    // absent, so its last present day is the day the figures were counted on.
    for (auto it = s.calendarDays.crbegin(); it != s.calendarDays.crend(); ++it)
        if (*it && (*it)->date.isValid())
            return (*it)->date;
    return Clock::current().now();
}

Calendar insightsCalendar(const InsightsSnapshot&)
{
    // The window computes in the system's zone.
    return Calendar();
}

const InsightsSnapshot::RangeStats& insightsRangeStats(const InsightsSnapshot& s, InsightsRange range)
{
    static const InsightsSnapshot::RangeStats empty;
    const auto it = s.ranges.constFind(range);
    return it == s.ranges.constEnd() ? empty : *it;
}

double secondsUntilNextDay(const QDateTime& now, const Calendar& calendar)
{
    const QDateTime next = calendar.startOfDay(calendar.addDays(calendar.startOfDay(now), 1));
    return std::max(0.0, double(now.msecsTo(next)) / 1000.0) + 1;
}

bool insightsProfileRevealed()
{
    const std::optional<QString> stored = TovikSettings::defaults().string(SettingKeys::revealedProfile);
    return stored && ProfileKinds::fromRawValue(*stored).has_value();
}

} // namespace tovik
