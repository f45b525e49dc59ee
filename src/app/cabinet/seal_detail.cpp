#include "app/cabinet/seal_detail.h"

#include "app/cabinet/cabinet_palette.h"
#include "app/design/calm.h"
#include "app/design/typography.h"
#include "app/seal_art/seal_art.h"
#include "app/seal_art/seal_view.h"
#include "core/insights/calendar.h"
#include "ui/draw/canvas.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

#include <cmath>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

View bodyText(const QString& text, const Color& color)
{
    return Text(text)
        .modifier(CalmBodyText{color})
        .fixedSize(false, true)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
}

View caption(const QString& text, const Font& font)
{
    return Text(text).font(font).foregroundStyle(CabinetPalette::onTealCaption).fixedSize(false, true);
}

View hero(const BadgeState& state)
{
    const Color rim = state.earned() ? CabinetPalette::ringEarned : CabinetPalette::ringLocked;
    return ZStack({seal_art::SealRing{seal_art::ring(state), rim, 92, 10, 2.6}.body().frame(196, 196),
                   seal_art::SealView::of(state, 136).body()})
        .frame(196, 196)
        .frame({.maxWidth = kInfinity});
}

View progressBar(double p)
{
    return Lazy([p](const LayoutContext&) {
        return Canvas([p](GraphicsContext& g, QSizeF size) {
                   const QPainterPath track = roundedRectPath(QRectF(QPointF(), size), CornerRadii{3, 3, 3, 3}, CornerStyle::Continuous);
                   g.fill(track, CabinetPalette::detailTrack);
                   const double w = std::max(6.0, p < 1 ? p * size.width() : size.width());
                   g.fill(roundedRectPath(QRectF(0, 0, w, size.height()), CornerRadii{3, 3, 3, 3}, CornerStyle::Continuous),
                          Calm::mintBright());
               })
            .frame(std::nullopt, 6)
            .padding(Edge::Top, 4)
            .accessibilityHidden(true);
    });
}

std::vector<View> proof(const BadgeState& state, const std::optional<CabinetFacts::Receipt>& receipt)
{
    std::vector<View> rows;
    if (state.earned()) {
        if (!receipt) {
            rows.push_back(bodyText(QStringLiteral("Yours for good, whatever happens to the history behind it."), CabinetPalette::onTealSoft));
            return rows;
        }
        rows.push_back(caption(QStringLiteral("The proof"), Fonts::calmCaptionMedium()));
        const QString text = receipt->quoted ? QStringLiteral("“") + receipt->text + QStringLiteral("”") : receipt->text;
        rows.push_back(Text(text)
                           .font(Fonts::calmBody().italic(receipt->quoted))
                           .foregroundStyle(CabinetPalette::onTeal)
                           .modifier(CalmLineHeight{1.5, 16})
                           .fixedSize(false, true)
                           .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}));
        if (const std::optional<QString> meta = receipt->meta())
            rows.push_back(caption(*meta, Fonts::calmCaption()));
        return rows;
    }
    if (state.badge.secret())
        return rows;
    rows.push_back(caption(QStringLiteral("How far along"), Fonts::calmCaptionMedium()));
    rows.push_back(bodyText(SealDetail::progressSentence(state), CabinetPalette::onTeal));
    if (state.progressLabel)
        rows.push_back(caption(*state.progressLabel, Fonts::calmCaption()));
    if (state.progress.value_or(0) > 0)
        rows.push_back(progressBar(*state.progress));
    return rows;
}

} // namespace

QString SealDetail::status(const BadgeState& state)
{
    if (!state.earnedAt)
        return QStringLiteral("Not yet");
    return (state.badge.secret() ? QStringLiteral("A secret seal") : QStringLiteral("Earned")) + QStringLiteral(" · ") +
           CabinetFacts::monthDay(*state.earnedAt, Calendar());
}

QString SealDetail::progressSentence(const BadgeState& state)
{
    const double p = state.progress.value_or(0);
    if (p > 0)
        return QString::number(qint64(std::floor(p * 100))) + QStringLiteral("% of the way.");
    return QStringLiteral("Keep going.");
}

View SealDetail::body() const
{
    const bool hidden = state.badge.secret() && !state.earned();
    std::vector<View> rows{
        hero(state),
        Text(status(state)).font(Fonts::calmCaptionMedium()).foregroundStyle(Calm::mintOnTeal()).padding(Edge::Top, 8),
        Text(hidden ? QStringLiteral("A secret seal") : state.badge.title)
            .font(Fonts::calmHeading())
            .tracking(-0.84)
            .foregroundStyle(CabinetPalette::onTeal)
            .modifier(CalmLineHeight{1.2, 28})
            .fixedSize(false, true)
            .accessibilityAddTraits(Trait::Header),
        bodyText(hidden ? QStringLiteral("Say the right line and see what happens.") : seal_art::line(state.badge),
                 CabinetPalette::onTealSoft),
        ColorView(CabinetPalette::detailRule).frame(std::nullopt, 1).padding(Edge::Vertical, 8),
    };
    for (View& row : proof(state, state.earned() ? receipt : std::nullopt))
        rows.push_back(std::move(row));
    const View background = Canvas([](GraphicsContext& g, QSizeF size) {
        const QRectF r(QPointF(), size);
        QPainterPath all;
        all.addRect(r);
        g.fill(all, Calm::teal());
        const double radius = 0.46 * std::hypot(0.5 * size.width(), 0.76 * size.height());
        g.fill(all, RadialGradient{{{Calm::tealGlow(), 0}, {Calm::tealGlow().opacity(0), 1}}, UnitPoint{0.5, 0.24}, 0, radius});
    });
    return VStack(HAlign::Leading, 12, std::move(rows))
        .padding(EdgeInsets{28, 32, 32, 32})
        .frame({.maxWidth = kInfinity, .alignment = Alignment::topLeading()})
        .background(background)
        .clipShape(Shape::roundedRect(20));
}

} // namespace tovik
