#include "app/insights_page/softeners_melody_words_cards.h"

#include "app/design/calm.h"
#include "app/insights_page/card_kit.h"
#include "app/insights_page/insights_format.h"
#include "app/insights_page/insights_layouts.h"
#include "app/insights_page/insights_ui.h"
#include "core/insights/insight_wording.h"
#include "ui/draw/canvas.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace SoftenersCard {

std::optional<QString> rateLine(const std::optional<double>& per100)
{
    if (!per100)
        return std::nullopt;
    return Fmt::shortNumber(*per100) + QStringLiteral(" softeners per 100 words. The line is ") + Fmt::shortNumber(2.0) + u'.';
}

View view(const QList<InsightsCount>& rows, const std::optional<double>& per100)
{
    std::vector<View> content{PanelTitle(QStringLiteral("Your softeners"))};
    for (const InsightsCount& row : rows)
        content.push_back(HStack(VAlign::Center, 16,
                                 {
                                     Text(QStringLiteral("“") + spoken(row.label) + QStringLiteral("”"))
                                         .font(Fonts::calmBody())
                                         .foregroundStyle(Calm::text1())
                                         .modifier(Css{16, 1.1})
                                         .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
                                     Text(Fmt::grouped(row.count) + QStringLiteral(" times"))
                                         .font(Fonts::calmBody())
                                         .foregroundStyle(Calm::text2())
                                         .modifier(Css{16, 1.1}),
                                 })
                              .padding(Edge::Vertical, 4)
                              .id(row.label)
                              .accessibilityElement(AccessibilityChildren::Combine));
    if (const std::optional<QString> line = rateLine(per100))
        content.push_back(
            Text(*line).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()).modifier(Css{12, 1.1}).padding(Edge::Top, 4));
    return InsightCard(24, 12, std::move(content));
}

} // namespace SoftenersCard

namespace MelodyCard {

QString sentence(double semitones)
{
    const QString trait = semitones < 5 ? QStringLiteral("Level") : semitones <= 8 ? QStringLiteral("Expressive") : QStringLiteral("Melodic");
    return QStringLiteral("Your pitch moves ") + Fmt::shortNumber(semitones) + QStringLiteral(" semitones. ") + trait + u'.';
}

std::optional<int> midi(double hz)
{
    if (!std::isfinite(hz) || hz <= 0)
        return std::nullopt;
    const double m = std::round(12 * std::log2(hz / 440) + 69);
    if (!std::isfinite(m) || std::abs(m) > 1000)
        return std::nullopt;
    return int(m);
}

View view(double semitones, double hz)
{
    const View wave = Canvas(CanvasInputs(semitones), [semitones](GraphicsContext& ctx, QSizeF size) {
                          const double w = size.width(), h = size.height();
                          const double m = h / 2;
                          QPainterPath base;
                          base.moveTo(0, m);
                          base.lineTo(w, m);
                          ctx.stroke(base, Paint(InsightsLook::baseline()),
                                     StrokeStyle{.lineWidth = 1, .cap = Qt::FlatCap, .join = Qt::MiterJoin, .miterLimit = 10,
                                                 .dash = {3, 5}, .dashPhase = 0});
                          const double a = (m - 6) * std::clamp(std::isfinite(semitones) ? semitones / 12 : 0.0, 0.15, 1.0);
                          QPainterPath line;
                          for (int k = 0; k <= 120; ++k) {
                              const double t = k / 120.0;
                              const double y = m - a * (0.62 * std::sin(2 * std::numbers::pi * t * 2.2 + 0.4) +
                                                        0.38 * std::sin(2 * std::numbers::pi * t * 5.3 + 1.3));
                              k == 0 ? line.moveTo(0, y) : line.lineTo(w * t, y);
                          }
                          ctx.stroke(line, Paint(Calm::mintBright()),
                                     StrokeStyle{.lineWidth = 2.5, .cap = Qt::RoundCap, .join = Qt::RoundJoin});
                      })
                          .frame({.maxWidth = kInfinity, .minHeight = 100, .maxHeight = 100})
                          .accessibilityHidden();
    std::vector<View> content{
        PanelTitle(QStringLiteral("Your melody")),
        wave,
        Text(sentence(semitones)).font(Fonts::calmBody()).foregroundStyle(Calm::text2()).modifier(Css{16, 1.1}),
    };
    // A pitch that names no note leaves the keys and the note out.
    if (const std::optional<int> note = midi(hz)) {
        const int pc = ((*note % 12) + 12) % 12;
        const int base = *note - pc;
        std::vector<View> keys;
        for (int i = 0; i < 14; ++i) {
            const int k = i % 12;
            const bool black = k == 1 || k == 3 || k == 6 || k == 8 || k == 10;
            const Color fill = base + i == *note ? Calm::mint() : black ? InsightsLook::blackKey() : InsightsLook::whiteKey();
            keys.push_back(Shape::unevenRoundedRect({.topLeading = 0, .bottomLeading = 4, .bottomTrailing = 4, .topTrailing = 0})
                               .fill(fill)
                               .frame({.maxWidth = kInfinity, .maxHeight = kInfinity}));
        }
        const QString name = InsightsWords::noteName(*note);
        QString string = InsightsWords::openStringLine(*note);
        if (!string.isEmpty())
            string[0] = string[0].toLower();
        content.push_back(HStack(VAlign::Center, 3, std::move(keys))
                              .frame(std::nullopt, 56)
                              .padding(Edge::Top, 4)
                              .accessibilityElement(AccessibilityChildren::Ignore)
                              .accessibilityLabel(QStringLiteral("Your note, ") + name));
        content.push_back(Text(QStringLiteral("You speak around ") + name + QStringLiteral(", ") + string)
                              .font(Fonts::calmCaption())
                              .foregroundStyle(Calm::text3())
                              .modifier(Css{12, 1.1}));
    }
    return InsightCard(24, 16, std::move(content));
}

} // namespace MelodyCard

namespace NewWordsCard {

QString sentence(const std::optional<qint64>& newCount, qint64 vocabulary, InsightsRange range)
{
    QString text = Fmt::grouped(vocabulary) + QStringLiteral(" different words so far.");
    if (newCount && *newCount >= 1)
        text += u' ' + Fmt::grouped(*newCount) + QStringLiteral(" new ") + insightsRangePhrase(range) + u'.';
    return text;
}

View view(const QStringList& words, const std::optional<qint64>& newCount, qint64 vocabulary, InsightsRange range)
{
    std::vector<View> chips;
    for (const QString& word : words)
        chips.push_back(Text(word)
                            .font(Fonts::calmBody())
                            .foregroundStyle(Calm::text1())
                            .modifier(Css{16, 1.1})
                            .padding(Edge::Horizontal, 12)
                            .padding(Edge::Vertical, 6)
                            .background(Shape::roundedRect(8).fill(InsightsLook::segmentTrack()))
                            .id(word));
    return InsightCard(24, 12,
                       {
                           PanelTitle(QStringLiteral("New words ") + insightsRangePhrase(range)),
                           WrapView(8, std::move(chips)),
                           Text(sentence(newCount, vocabulary, range))
                               .font(Fonts::calmCaption())
                               .foregroundStyle(Calm::text3())
                               .modifier(Css{12, 1.1}),
                       });
}

} // namespace NewWordsCard

} // namespace tovik
