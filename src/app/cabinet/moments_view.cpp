#include "app/cabinet/moments_view.h"

#include "app/cabinet/shelf_view.h"
#include "app/cabinet/cabinet_palette.h"
#include "app/design/calm.h"
#include "app/design/typography.h"
#include "app/seal_art/seal_art.h"
#include "app/seal_art/seal_view.h"
#include "core/concurrency/clock.h"
#include "core/insights/calendar.h"
#include "core/insights/milestones.h"
#include "core/seals/speak.h"
#include "ui/draw/canvas.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"
#include "ui/layout/custom_layout.h"
#include "ui/layout/preferences.h"
#include "ui/view/lazy.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace Moments {

QList<BadgeState> seals(const QList<BadgeState>& states)
{
    QList<BadgeState> earned;
    for (const BadgeState& state : states)
        if (state.earned())
            earned.append(state);
    std::stable_sort(earned.begin(), earned.end(),
                     [](const BadgeState& a, const BadgeState& b) { return *a.earnedAt > *b.earnedAt; });
    return earned;
}

QString headline(const CabinetFacts& facts, int count, const QDateTime& now)
{
    if (!facts.firstDay)
        return QStringLiteral("Your moments start with your first words.");
    const Calendar calendar;
    const qint64 n = std::max(0, calendar.daysBetween(*facts.firstDay, calendar.startOfDay(now))) + 1;
    QString span;
    if (n < 7)
        span = Speak::number(n) + (n == 1 ? QStringLiteral(" day") : QStringLiteral(" days"));
    else if (n <= 13)
        span = QStringLiteral("one week");
    else if (n <= 62)
        span = Speak::number(n / 7) + QStringLiteral(" weeks");
    else
        span = Speak::number(n / 30) + QStringLiteral(" months");
    span[0] = span[0].toUpper();
    if (count == 0)
        return span + QStringLiteral(", your first seal on its way.");
    return span + QStringLiteral(", ") + Speak::number(count) + (count == 1 ? QStringLiteral(" moment.") : QStringLiteral(" moments."));
}

Geo::Geo(const CabinetFacts& facts, const QDateTime& now)
{
    const Calendar calendar;
    start = facts.firstDay.value_or(calendar.startOfDay(now));
    const QDateTime last = facts.curve.isEmpty() ? start : facts.curve.last().day;
    end = std::max(last, calendar.addDays(start, 1));
    if (const std::optional<Milestone> next = Milestones::next(facts.words))
        top = next->words;
    else
        top = qint64(double(facts.words) * 1.25);
    if (top < 2)
        top = 1;
}

double Geo::x(const QDateTime& date) const
{
    const double span = std::max(double(start.secsTo(end)), 1.0);
    const double t = double(start.secsTo(Calendar().startOfDay(date))) / span;
    return t < 0 ? 30 : 30 + 940 * std::min(t, 1.0);
}

double Geo::y(qint64 words) const { return 220 - 150 * double(words) / double(top); }

std::vector<Pin> pins(const QList<BadgeState>& oldestFirst, const CabinetFacts& facts, const Geo& geo)
{
    struct Candidate {
        QString id;
        QPointF dot;
        int lane = 0;
        double x = 0;
    };
    std::vector<Candidate> c;
    const Calendar calendar;
    for (qsizetype i = 0; i < oldestFirst.size(); ++i) {
        const BadgeState& state = oldestFirst[i];
        if (!state.earnedAt)
            continue;
        const QPointF dot(geo.x(*state.earnedAt), geo.y(facts.wordsBy(*state.earnedAt, calendar)));
        c.push_back({state.id(), dot, int(i % 2), dot.x()});
    }
    std::optional<double> lastAny;
    std::map<int, double> lastLane;
    for (Candidate& k : c) {
        double x = std::max(k.dot.x(), 20.0);
        if (lastAny)
            x = std::max(x, *lastAny + 24);
        if (lastLane.count(k.lane))
            x = std::max(x, lastLane[k.lane] + 46);
        k.x = x;
        lastAny = x;
        lastLane[k.lane] = x;
    }
    std::optional<double> nextAny;
    std::map<int, double> nextLane;
    for (auto it = c.rbegin(); it != c.rend(); ++it) {
        double x = std::min(it->x, 980.0);
        if (nextAny)
            x = std::min(x, *nextAny - 24);
        if (nextLane.count(it->lane))
            x = std::min(x, nextLane[it->lane] - 46);
        it->x = x;
        nextAny = x;
        nextLane[it->lane] = x;
    }
    std::vector<Pin> out;
    for (const Candidate& k : c)
        out.push_back({k.id, k.dot, QPointF(k.x, std::max(k.dot.y() - 52 - 34 * k.lane, 28.0))});
    return out;
}

} // namespace Moments

namespace {

QString day(const QDateTime& date) { return CabinetFacts::monthDay(date, Calendar()); }

View wordsLine(const CabinetFacts& facts, const QList<BadgeState>& newestFirst)
{
    return GeometryReader([facts, newestFirst](const GeometryProxy& proxy) {
        const double width = proxy.size.width();
        const double s = width / 1000.0;
        const QDateTime now = Clock::current().now();
        const Moments::Geo geo(facts, now);
        QList<BadgeState> oldest = newestFirst;
        std::reverse(oldest.begin(), oldest.end());
        const std::vector<Moments::Pin> pins = Moments::pins(oldest, facts, geo);
        std::vector<View> layers;
        layers.push_back(Canvas([facts, geo, pins, s](GraphicsContext& g, QSizeF) {
            g.scale(s, s);
            QPainterPath base;
            base.moveTo(0, 220);
            base.lineTo(1000, 220);
            g.stroke(base, CabinetPalette::baseline, 1 / s);
            if (facts.curve.isEmpty())
                return;
            QPainterPath line;
            if (facts.curve.size() == 1) {
                line.moveTo(30, 220);
                line.lineTo(geo.x(facts.curve.first().day), geo.y(facts.curve.first().words));
            } else {
                for (qsizetype i = 0; i < facts.curve.size(); ++i) {
                    const QPointF p(geo.x(facts.curve[i].day), geo.y(facts.curve[i].words));
                    i == 0 ? line.moveTo(p) : line.lineTo(p);
                }
            }
            QPainterPath area = line;
            const double lastX = geo.x(facts.curve.last().day);
            area.lineTo(lastX, 220);
            area.lineTo(facts.curve.size() == 1 ? 30 : geo.x(facts.curve.first().day), 220);
            area.closeSubpath();
            g.fill(area, Calm::mint().opacity(0.12));
            g.stroke(line, Calm::mint(), StrokeStyle{.lineWidth = 2.5, .cap = Qt::RoundCap, .join = Qt::RoundJoin});
            for (const Moments::Pin& pin : pins) {
                QPainterPath leader;
                leader.moveTo(pin.dot);
                leader.lineTo(pin.seal);
                g.stroke(leader, CabinetPalette::leader, StrokeStyle{.lineWidth = 1, .cap = Qt::FlatCap, .dash = {2, 3}});
                QPainterPath dot;
                dot.addEllipse(pin.dot, 3.5, 3.5);
                g.fill(dot, Calm::mintBright());
            }
        }).accessibilityHidden(true));
        for (const Moments::Pin& pin : pins) {
            const QString title = Badges::badge(pin.id) ? Badges::badge(pin.id)->title : QString();
            layers.push_back(seal_art::SealView{pin.id, true, 40, title}
                                 .body()
                                 .shadow(CabinetPalette::sealShadow, 4, 0, 4)
                                 .help(title)
                                 .offset(pin.seal.x() * s - 20, pin.seal.y() * s - 20));
        }
        return ZStack(Alignment::topLeading(), std::move(layers));
    });
}

// Offers its content the full width and a height of that width times the ratio.
class AspectBox final : public Layout {
public:
    explicit AspectBox(double ratio) : m_ratio(ratio) {}
    QSizeF sizeThatFits(const ProposedSize& proposal, std::vector<LayoutSubview>&) const override
    {
        const double w = proposal.width.value_or(1000);
        return {w, std::round(w * m_ratio)};
    }
    void placeSubviews(const QRectF& bounds, const ProposedSize&, std::vector<LayoutSubview>& subviews) const override
    {
        for (LayoutSubview& s : subviews)
            s.place(bounds.topLeft(), UnitPoint::topLeading(), ProposedSize::of(bounds.size()));
    }

private:
    double m_ratio;
};

View chartCard(const CabinetFacts& facts, const QList<BadgeState>& seals, const QDateTime& now)
{
    const QString first = day(facts.firstDay.value_or(now));
    const QString last = day(facts.curve.isEmpty() ? now : facts.curve.last().day);
    return VStack(HAlign::Center, 8,
                  {CustomLayout(std::make_shared<AspectBox>(0.24), {wordsLine(facts, seals)}),
                   HStack(VAlign::Center, 0,
                          {Text(first).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()), Spacer(),
                           Text(last).font(Fonts::calmCaption()).foregroundStyle(Calm::text3())})})
        .padding(EdgeInsets{24, 24, 16, 24})
        .background(Shape::roundedRect(16).fill(Calm::raised()))
        .overlay(Shape::roundedRect(16).strokeBorder(Calm::hairline(), StrokeStyle{.lineWidth = 1}).allowsHitTesting(false));
}

View upNext(const Milestone& m, const CabinetFacts& facts, const QDateTime& now)
{
    const double share = std::min(double(facts.words) / double(m.words), 1.0);
    const std::optional<QDateTime> eta = facts.eta(m.words, now, Calendar());
    const QString eyebrow = eta ? QStringLiteral("Up next · around ") + Shelf::when(*eta, now) : QStringLiteral("Up next");
    const View bar = ZStack(Alignment::leading(),
                            {Shape::capsule().fill(CabinetPalette::nextTrack),
                             Shape::capsule().fill(Calm::mintBright()).frame(std::max(6.0, share * 260), 6)})
                         .frame(260, 6)
                         .accessibilityHidden(true);
    return HStack(VAlign::Center, 24,
                  {VStack(HAlign::Leading, 4,
                          {Text(eyebrow).font(Fonts::calmCaptionMedium()).foregroundStyle(Calm::mintOnTeal()),
                           Text(m.title).font(Fonts::calmBodyBold()).foregroundStyle(CabinetPalette::onTeal).fixedSize(false, true)})
                       .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
                   bar,
                   Text(QString::number(qint64(share * 100)) + QLatin1Char('%'))
                       .font(Fonts::calmBodyBold())
                       .foregroundStyle(CabinetPalette::onTeal)
                       .frame(48, std::nullopt, Alignment::trailing())})
        .padding(EdgeInsets{20, 24, 20, 24})
        .background(Shape::roundedRect(16).fill(Calm::teal()));
}

View bodyText(const QString& text, const Color& color)
{
    return Text(text).modifier(CalmBodyText{color}).fixedSize(false, true);
}

View row(const BadgeState& state, const std::optional<CabinetFacts::Receipt>& receipt)
{
    std::vector<View> texts{
        Text(state.badge.title + (state.badge.secret() ? QStringLiteral(" · a secret seal") : QString()))
            .font(Fonts::calmBodyBold())
            .foregroundStyle(Calm::text1())
            .fixedSize(false, true),
        bodyText(seal_art::line(state.badge), Calm::text2()),
    };
    if (receipt) {
        const QString text = receipt->quoted ? QStringLiteral("“") + receipt->text + QStringLiteral("”") : receipt->text;
        texts.push_back(Text(text)
                            .font(Fonts::calmBody().italic(receipt->quoted))
                            .foregroundStyle(Calm::text1())
                            .modifier(CalmLineHeight{1.5, 16})
                            .fixedSize(false, true)
                            .padding(Edge::Leading, 12)
                            .overlay(ColorView(Calm::mint()).frame(2, std::nullopt), Alignment::leading())
                            .padding(Edge::Top, 6));
        if (const std::optional<QString> meta = receipt->shortMeta())
            texts.push_back(Text(*meta).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()));
    }
    return HStack(VAlign::Top, 20,
                  {Text(state.earnedAt ? day(*state.earnedAt) : QString())
                       .font(Fonts::calmCaption())
                       .foregroundStyle(Calm::text3())
                       .frame(64, std::nullopt, Alignment::leading())
                       .padding(Edge::Top, 14),
                   seal_art::SealView::of(state, 52).body(),
                   VStack(HAlign::Leading, 4, std::move(texts)).frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
                   Spacer(0)})
        .padding(Edge::Vertical, 20);
}

} // namespace

View MomentsView(const QList<BadgeState>& states, const CabinetFacts& facts)
{
    const QDateTime now = Clock::current().now();
    const QList<BadgeState> seals = Moments::seals(states);
    std::vector<View> items{Text(Moments::headline(facts, int(seals.size()), now))
                                .font(Fonts::calmHeading())
                                .tracking(-0.84)
                                .foregroundStyle(Calm::text1())
                                .modifier(CalmLineHeight{1.2, 28})
                                .fixedSize(false, true)
                                .accessibilityAddTraits(Trait::Header)};
    if (!facts.curve.isEmpty())
        items.push_back(chartCard(facts, seals, now));
    if (const std::optional<Milestone> next = Milestones::next(facts.words))
        items.push_back(upNext(*next, facts, now));
    if (seals.isEmpty()) {
        items.push_back(bodyText(QStringLiteral("Seals land here as you earn them, each with the line that did it."), Calm::text3()));
    } else {
        std::vector<View> rows;
        for (qsizetype i = 0; i < seals.size(); ++i) {
            const auto receipt = facts.receipts.constFind(seals[i].id());
            View r = row(seals[i], receipt == facts.receipts.constEnd() ? std::nullopt
                                                                        : std::optional<CabinetFacts::Receipt>(*receipt));
            if (i > 0)
                r = r.overlay(ColorView(Calm::line()).frame(std::nullopt, 1), Alignment::top());
            rows.push_back(r.id(seals[i].id()));
        }
        items.push_back(VStack(HAlign::Leading, 0, std::move(rows)).frame({.maxWidth = 820, .alignment = Alignment::leading()}));
    }
    return VStack(HAlign::Leading, 24, std::move(items)).frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
}

} // namespace tovik
