#include "app/insights_page/word_peak_cards.h"

#include "app/design/calm.h"
#include "app/design/svg_icon.h"
#include "app/insights_page/card_kit.h"
#include "app/insights_page/insights_format.h"
#include "app/insights_page/insights_ui.h"
#include "app/insights_page/when_you_talk_cards.h"
#include "core/insights/insight_wording.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"

#include <algorithm>
#include <cmath>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

std::optional<VoiceNote> voiceNote(const std::optional<double>& hz)
{
    if (!hz || !std::isfinite(*hz) || *hz <= 0)
        return std::nullopt;
    const int midi = int(std::round(12 * std::log2(*hz / 440) + 69));
    return VoiceNote{InsightsWords::noteName(midi), InsightsWords::openStringLine(midi)};
}

namespace WordCard {

QList<Model> wordCards(const InsightsSnapshot::RangeStats& r, InsightsRange range, bool peakShown)
{
    const InsightsDeep& d = r.deep;
    QList<Model> cards;
    if (r.catchphrase && r.catchphrase->second >= 3) {
        QString line = Fmt::grouped(r.catchphrase->second) + QStringLiteral(" times ") + insightsRangePhrase(range);
        line += d.catchphraseApp ? QStringLiteral(", mostly in ") + *d.catchphraseApp + u'.' : QStringLiteral(".");
        cards.append({QStringLiteral("“") + r.catchphrase->first + QStringLiteral("”"), QStringLiteral("Catchphrase"), line, false});
    } else {
        cards.append({QStringLiteral("Not yet."), QStringLiteral("Catchphrase"),
                      QStringLiteral("Say a phrase three times and it shows up here."), true});
    }
    if (r.mostUsedWord && r.mostUsedWord->second >= 3)
        cards.append({QStringLiteral("“") + r.mostUsedWord->first + QStringLiteral("”"), QStringLiteral("Most used word"),
                      Fmt::grouped(r.mostUsedWord->second) + QStringLiteral(" times. Not counting the, and, a."), false});
    if (!d.setRight.isEmpty() && d.setRight.first().count >= 3) {
        const InsightsSetRight& first = d.setRight.first();
        cards.append({first.wrote, QStringLiteral("Most corrected word"),
                      QStringLiteral("Heard as “") + first.heard + QStringLiteral("” and set right ") +
                          Fmt::grouped(first.count) + QStringLiteral(" times."),
                      false});
    }
    if (!peakShown)
        if (const std::optional<VoiceNote> note = voiceNote(d.pitchMedianHz))
            cards.append({note->name, QStringLiteral("Your note"), note->line, false});
    return cards;
}

View view(const Model& card)
{
    return InsightCard(24, 6,
                       {
                           Text(card.answer)
                               .font(Fonts::insightAnswer())
                               .tracking(-0.56)
                               .foregroundStyle(card.dim ? Calm::text3() : Calm::text1())
                               .lineLimit(2)
                               .modifier(Css{28, 0.95})
                               .fixedSize(false, true),
                           CardLabel(card.question, Calm::text3()),
                           Text(card.line)
                               .font(Fonts::calmBody())
                               .foregroundStyle(Calm::text2())
                               .modifier(Css{16, 1.25})
                               .fixedSize(false, true)
                               .padding(Edge::Top, 4),
                       });
}

} // namespace WordCard

std::optional<PeakCard> PeakCard::make(const InsightsSnapshot::RangeStats& r)
{
    if (!r.peak)
        return std::nullopt;
    const InsightsDeep& d = r.deep;
    const QString& when = r.peak->when;
    const std::optional<QString>& app = r.peak->app;
    QString text;
    if (const std::optional<int> b = InsightsWords::busiestHour(WhenYouTalkCard::byHour(d)))
        text = InsightsWords::hourName(*b) + QStringLiteral(" is your busiest hour");
    if (app && d.words >= 1) {
        const auto row = std::find_if(d.apps.begin(), d.apps.end(), [&](const InsightsAppRow& a) { return a.name == *app; });
        if (row != d.apps.end()) {
            const double share = double(row->words) / double(d.words);
            QString shareText;
            if (const std::optional<QString> word = InsightsWords::fraction(share))
                shareText = *word + QStringLiteral(" of your words");
            else if (row == d.apps.begin())
                shareText = QStringLiteral("more of your words than anything else");
            else
                shareText = QString::number(qint64(std::round(share * 100))) + QStringLiteral("% of your words");
            text += (text.isEmpty() ? QString() : QStringLiteral(", and ")) + *app + QStringLiteral(" gets ") + shareText;
        }
    }
    PeakCard card;
    card.line = text.isEmpty() ? QString() : text + u'.';
    card.title = app ? when + QStringLiteral(", in ") + *app + u'.' : when + u'.';
    card.note = voiceNote(d.pitchMedianHz);
    return card;
}

View PeakCard::view() const
{
    std::vector<View> content{
        CalmIcon(SVGIcon::feedback(), 24, 1.5)
            .foregroundStyle(Calm::text1())
            .frame(48, 48)
            .background(Shape::roundedRect(12).fill(InsightsLook::iconTile())),
        Text(title)
            .font(Fonts::insightHero())
            .tracking(-1.08)
            .foregroundStyle(Calm::text1())
            .modifier(Css{36, 0.95})
            .fixedSize(false, true)
            .padding(Edge::Top, 16),
        CardLabel(QStringLiteral("Your peak time and place"), Calm::text3()),
    };
    if (!line.isEmpty())
        content.push_back(Text(line)
                              .font(Fonts::calmBody())
                              .foregroundStyle(Calm::text2())
                              .modifier(Css{16, 1.25})
                              .fixedSize(false, true)
                              .padding(Edge::Top, 12));
    content.push_back(Spacer(0));
    if (note)
        content.push_back(VStack(HAlign::Leading, 8,
                                 {
                                     CardLabel(QStringLiteral("Your note"), Calm::text3()),
                                     HStack(VAlign::FirstTextBaseline, 16,
                                            {
                                                Text(note->name)
                                                    .font(Fonts::insightAnswer())
                                                    .foregroundStyle(Calm::text1())
                                                    .modifier(Css{28, 1.1}),
                                                Text(note->line)
                                                    .font(Fonts::calmBody())
                                                    .foregroundStyle(Calm::text2())
                                                    .modifier(Css{16, 1.1}),
                                            }),
                                 })
                              .padding(Edge::Top, 24));
    return InsightCard(32, 8, std::move(content));
}

} // namespace tovik
