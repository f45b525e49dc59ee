#include "app/insights_page/activity_tab.h"

#include "app/insights_page/fixes_words_cards.h"
#include "app/insights_page/insights_layouts.h"
#include "app/insights_page/lengths_apps_cards.h"
#include "app/insights_page/streak_card.h"
#include "app/insights_page/took_out_records_cards.h"
#include "app/insights_page/when_you_talk_cards.h"
#include "app/insights_page/words_line_card.h"
#include "core/insights/insight_wording.h"

namespace tovik {

using namespace tovik::ui;

View ActivitySimple(const InsightsSnapshot& s, InsightsRange range, const InsightsUI::PaceCardMaker& paceCard)
{
    const InsightsSnapshot::RangeStats& r = insightsRangeStats(s, range);
    const InsightsDeep& d = r.deep;
    const QDateTime now = insightsNow(s);
    const Calendar calendar = insightsCalendar(s);

    std::vector<View> first;
    if (r.period.wpm && paceCard)
        first.push_back(paceCard(*r.period.wpm));
    const InsightsFixes fixes = FixesCard::fixes(r);
    if (FixesCard::total(fixes) >= 3)
        first.push_back(FixesCard::view(fixes));
    first.push_back(WordsCard::view(r, range, now, calendar));

    std::vector<View> second;
    if (!WhereWordsGoCard::rows(d).isEmpty())
        second.push_back(WhereWordsGoCard::view(d));
    second.push_back(StreakCard::view(s, calendar));

    std::vector<View> stack{CardRow(std::move(first)), CardRow(std::move(second))};
    if (r.period.dictations >= 3 && InsightsWords::busiestHour(WhenYouTalkCard::byHour(d)))
        stack.push_back(WhenYouTalkCard::view(d));
    return VStack(HAlign::Leading, 24, std::move(stack));
}

View ActivityDepth(const InsightsSnapshot& s, InsightsRange range)
{
    const InsightsSnapshot::RangeStats& r = insightsRangeStats(s, range);
    const InsightsDeep& d = r.deep;
    const QDateTime now = insightsNow(s);
    const Calendar calendar = insightsCalendar(s);

    std::vector<View> stack;
    if (WordsLineCard::points(d, range, s.firstDictation, now, calendar).size() >= 2)
        stack.push_back(WordsLineCard::view(d, range, s.firstDictation, now, calendar));
    if (r.period.dictations >= 3)
        stack.push_back(CardRow({HourGridCard::view(d), LengthsCard::view(d)}));
    std::vector<View> tables;
    if (!d.apps.isEmpty())
        tables.push_back(AppsTableCard::view(d.apps));
    const QList<InsightsCount> tookOut = TookOutCard::rows(d);
    if (!tookOut.isEmpty())
        tables.push_back(TookOutCard::view(tookOut));
    stack.push_back(CardRow(std::move(tables)));
    const QList<RecordsCard::Item> records = RecordsCard::items(s, d, calendar);
    if (!records.isEmpty())
        stack.push_back(RecordsCard::view(records));
    return VStack(HAlign::Leading, 24, std::move(stack));
}

} // namespace tovik
