#include "app/insights_page/style_tab.h"

#include "app/insights_page/insights_layouts.h"
#include "app/insights_page/insights_ui.h"
#include "app/insights_page/set_right_card.h"
#include "app/insights_page/softeners_melody_words_cards.h"
#include "app/insights_page/spot_trail_pace_cards.h"
#include "app/insights_page/talker_profile_card.h"
#include "app/insights_page/word_peak_cards.h"
#include "app/main_window/main_model.h"

namespace tovik {

using namespace tovik::ui;

View StyleSimple(MainModel& model, InsightsRange range)
{
    const InsightsSnapshot::RangeStats& r = insightsRangeStats(model.snapshot(), range);
    const std::optional<PeakCard> peak = PeakCard::make(r);
    std::vector<View> words;
    const QList<WordCard::Model> cards = WordCard::wordCards(r, range, peak.has_value());
    for (qsizetype i = 0; i < cards.size(); ++i)
        words.push_back(WordCard::view(cards[i]).id(QString::number(i)));
    std::vector<View> second{VStack(HAlign::Leading, 24, std::move(words))};
    if (peak)
        second.push_back(peak->view());
    return VStack(HAlign::Leading, 24, {TalkerProfileCard::view(model), CardRow(std::move(second))});
}

View StyleDepth(MainModel& model, InsightsRange range)
{
    const InsightsSnapshot& s = model.snapshot();
    const InsightsDeep& d = insightsRangeStats(s, range).deep;

    PaceThroughDayCard::Parts parts;
    for (const InsightsDeep::PartPace& part : d.paceByPart)
        if (part.pace)
            parts.append({part.label, *part.pace});
    QList<InsightsCount> softeners;
    for (const InsightsCount& c : d.softeners)
        if (c.count > 2 && softeners.size() < 5)
            softeners.append(c);
    const QList<InsightsSetRight> setRight = SetRightCard::rows(d);
    const QStringList chips = d.newWordChips.mid(0, 10);

    const bool ready = s.profile.has_value();
    std::vector<View> first{SpotTrailCard::view(ready && insightsProfileRevealed() ? s.spots : QList<MapSpot>{}, ready)};
    if (parts.size() >= 2)
        first.push_back(PaceThroughDayCard::view(parts));
    std::vector<View> second;
    if (!softeners.isEmpty())
        second.push_back(SoftenersCard::view(softeners, d.softenersPer100));
    if (d.pitchRange && d.pitchMedianHz)
        second.push_back(MelodyCard::view(*d.pitchRange, *d.pitchMedianHz));
    std::vector<View> third;
    if (!chips.isEmpty())
        third.push_back(NewWordsCard::view(chips, d.newWords, s.vocabularySize, range));
    if (!setRight.isEmpty())
        third.push_back(SetRightCard::view(model, setRight));
    return VStack(HAlign::Leading, 24, {CardRow(std::move(first)), CardRow(std::move(second)), CardRow(std::move(third))});
}

} // namespace tovik
