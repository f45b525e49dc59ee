#include "app/insights_page/reveal_view.h"

#include "app/components/ink_view.h"
#include "app/design/calm.h"
#include "app/design/tone.h"
#include "app/insights_page/insights_format.h"
#include "app/insights_page/profile_map.h"
#include "ui/draw/paint.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/time/transition.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

#include <QPointer>
#include <cmath>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

QList<RevealFact> revealFacts(const InsightsSnapshot& snapshot, const InsightsProfile& profile)
{
    QList<RevealFact> facts{
        {QStringLiteral("So far, you've said"), Fmt::grouped(snapshot.allTime.words), QStringLiteral("words")},
        {QStringLiteral("Your typical dictation runs"), QStringLiteral("%1 s").arg(qint64(std::round(profile.typicalSeconds))),
         profile.typicalSeconds >= 20 ? QStringLiteral("Long enough for a full email.") : QStringLiteral("Quick and to the point.")},
    };
    if (!profile.topSofteners.isEmpty())
        facts.append({QStringLiteral("You softened your asks"),
                      QStringLiteral("“") + profile.topSofteners.first().first.toUpper() + QStringLiteral("”"),
                      QString::number(profile.topSofteners.first().second) + QStringLiteral(" times")});
    if (snapshot.phraseOfTheWeek)
        facts.append({QStringLiteral("And one phrase kept coming back"),
                      QStringLiteral("“") + display(snapshot.phraseOfTheWeek->first).toUpper() + QStringLiteral("”"),
                      QString::number(snapshot.phraseOfTheWeek->second) + QStringLiteral(" times this week")});
    return facts;
}

void RevealShow::start(bool reduced)
{
    m_reduced = reduced;
    const QPointer<RevealShow> self(this);
    m_wait = MainTimer::once(0.7, [self] {
        if (self)
            self->advance();
    });
}

void RevealShow::advance()
{
    if (m_step <= m_facts) {
        ++m_step;
        Q_EMIT changed();
        const QPointer<RevealShow> self(this);
        m_wait = MainTimer::once(m_step > m_facts ? 1.75 : pause(m_reduced), [self] {
            if (self)
                self->advance();
        });
        return;
    }
    m_landed = true;
    Q_EMIT changed();
}

void RevealShow::tap()
{
    if (m_step > m_facts)
        return;
    ++m_step;
    Q_EMIT changed();
}

namespace {

// The reveal over the ink: white words, a light and a ghost pill button, the map's dark
// plate and a vignette darker toward the edges.
namespace ShowPalette {
inline constexpr design::Tone words{0xFFFFFF};
inline constexpr design::Tone lightButton{0xFFFFFF};
inline constexpr design::Tone onLightButton{0x000000};
inline constexpr design::Tone ghostEdge{0xFFFFFF, 0.55};
inline constexpr design::Tone mapPlate{0x000000, 0.35};
inline constexpr design::Tone vignetteMiddle{0x000000, 0.05};
inline constexpr design::Tone vignetteEdge{0x000000, 0.45};
} // namespace ShowPalette

View factValue(const QString& value)
{
    const View text = value.startsWith(QStringLiteral("“"))
                          ? Text(value).font(Fonts::disp(TypeScale::showFigure, false)).tracking(-6.75)
                          : Text(value).modifier(StatStyle{TypeScale::showFigure, FontWeight::Regular});
    return text.lineLimit(1).minimumScaleFactor(0.4);
}

View factStep(const RevealFact& fact, int n)
{
    return VStack(HAlign::Center, 10,
                  {
                      Text(fact.label).font(Fonts::showLabel()).opacity(0.9),
                      factValue(fact.value),
                      Text(fact.note).font(Fonts::showNote()).opacity(0.88),
                  })
        .padding(Edge::Horizontal, 60)
        .id(QString::number(n))
        .transition(Transition::opacity());
}

View kindStep(const InsightsProfile& profile, bool landed, const std::function<void()>& onWhy,
              const std::function<void()>& onClose)
{
    LinearGradient teal;
    teal.stops = evenStops(Theme::teal());
    teal.start = UnitPoint{0.33, 0};
    teal.end = UnitPoint{0.67, 1};
    RadialGradient glow;
    glow.stops = {{Theme::mint().opacity(landed ? 0.22 : 0.1), 0}, {Color::clear(), 1}};
    glow.center = UnitPoint{0.78, 0.6};
    glow.startRadius = 10;
    glow.endRadius = 520;
    const QString plain = ProfileKinds::plainName(profile.kind);
    const View buttons = HStack(VAlign::Center, 10,
                                {
                                    Button(onWhy, Text(QStringLiteral("See why"))
                                                      .font(Fonts::calmSubheadlineSemibold())
                                                      .foregroundStyle(ShowPalette::onLightButton)
                                                      .padding(Edge::Horizontal, 20)
                                                      .padding(Edge::Vertical, 11)
                                                      .background(Shape::capsule().fill(ShowPalette::lightButton)))
                                        .accessibilityLabel(QStringLiteral("See why")),
                                    Button(onClose, Text(QStringLiteral("Done"))
                                                        .font(Fonts::calmSubheadlineSemibold())
                                                        .foregroundStyle(ShowPalette::words)
                                                        .padding(Edge::Horizontal, 20)
                                                        .padding(Edge::Vertical, 11)
                                                        .overlay(Shape::capsule().strokeBorder(ShowPalette::ghostEdge, 1)))
                                        .accessibilityLabel(QStringLiteral("Done")),
                                });
    const View words = VStack(HAlign::Leading, 8,
                              {
                                  Text(QStringLiteral("You're")).font(Fonts::showLead()).opacity(0.9),
                                  Text(headlineText(QStringLiteral("The *") + plain + u'*', TypeScale::showTalker)).lineLimit(1).minimumScaleFactor(0.5),
                                  Text(ProfileKinds::meaning(profile.kind))
                                      .font(Fonts::showMeaning())
                                      .opacity(0.92)
                                      .fixedSize(false, true)
                                      .frame({.maxWidth = 420, .alignment = Alignment::leading()}),
                                  buttons.padding(Edge::Top, 14),
                              });
    const View map = ProfileMap(profile, landed, true)
                         .frame(280, 280)
                         .padding(18)
                         .background(Shape::roundedRect(20).fill(ShowPalette::mapPlate));
    return ZStack(Alignment::center(),
                  {
                      ZStack(Alignment::center(), {ColorView(Paint(teal)), ColorView(Paint(glow)).animation(Animation::easeOut(2), landed)})
                          .transition(Transition::opacity()),
                      HStack(VAlign::Center, 50, {words, map}).padding(Edge::Horizontal, 60).transition(Transition::opacity()),
                  });
}

// The running show, made when the card comes and gone with it.
struct ShowHold {
    std::shared_ptr<RevealShow> show;
};

} // namespace

View RevealView(const InsightsSnapshot& snapshot, const InsightsProfile& profile, std::function<void()> onWhy,
                std::function<void()> onClose, bool previewFinal)
{
    const QList<RevealFact> facts = revealFacts(snapshot, profile);
    return Lazy([=](const LayoutContext& ctx) {
        const StateSlot<ShowHold> held(ctx);
        if (held.fresh()) {
            held.quietly([&](ShowHold& h) {
                h.show = std::make_shared<RevealShow>(int(facts.size()));
                QObject::connect(h.show.get(), &RevealShow::changed, h.show.get(), [held] { held.update([](ShowHold&) {}); });
            });
            // A render draws the fresh or the final state; only the window runs the show.
            if (!previewFinal && !ctx.env().isSnapshot)
                held->show->start(ctx.env().reduceMotion);
        }
        const std::shared_ptr<RevealShow>& show = held->show;
        const int n = previewFinal ? 99 : show->step();
        const bool landed = previewFinal || show->landed();
        components::InkView ink{.palette = components::InkPalettes::of(profile.kind), .seed = 4.4f, .scale = 1.2f, .speed = 1.4, .fps = 20,
                                .paused = false, .level = {}, .style = components::InkView::defaultStyle()};
        RadialGradient vignette;
        vignette.stops = {{ShowPalette::vignetteMiddle, 0}, {ShowPalette::vignetteEdge, 1}};
        vignette.startRadius = 100;
        vignette.endRadius = 700;
        std::vector<View> layers{ink.body(), ColorView(Paint(vignette))};
        if (n >= 1 && n <= facts.size())
            layers.push_back(factStep(facts[n - 1], n));
        else if (n > facts.size())
            layers.push_back(kindStep(profile, landed, onWhy, onClose));
        const std::weak_ptr<RevealShow> weak = show;
        return ZStack(Alignment::center(), std::move(layers))
            .foregroundStyle(ShowPalette::words)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
            .contentShape(Shape::rect())
            .onTapGesture([weak, previewFinal] {
                if (const auto s = weak.lock(); s && !previewFinal)
                    s->tap();
            });
    });
}

} // namespace tovik
