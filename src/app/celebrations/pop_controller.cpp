#include "app/celebrations/pop_controller.h"

#include "app/surfaces/card_panel.h"
#include "core/concurrency/clock.h"
#include "platform/screens/screens.h"
#include "ui/host/panels.h"
#include "ui/view/lazy.h"

#include <cmath>
#include <utility>

namespace tovik {

using namespace tovik::ui;

namespace {

constexpr double kShowFor = 8.0;
constexpr double kAfterLeaving = 3.0;
constexpr double kSettleAt = 2.9;
constexpr double kSoundAt = 0.1;
// The card's shadow and its rise need room around it inside the panel.
constexpr double kMargin = 40;

} // namespace

View PopRoot(PopModel* model)
{
    return TimelineView(0, model->settled, [model](double) {
        if (!model->content)
            return EmptyView();
        const double now = Clock::current().uptime();
        std::optional<double> closing;
        if (model->closedAt)
            closing = (now - *model->closedAt) * (model->fast ? 2 : 1);
        return MomentNote{*model->content, now - model->began, closing, model->reduced, model->onAction, model->onClose,
                          [model](int index, const QRectF& frame) {
                              if (model->targets.at(index) == frame)
                                  return;
                              model->targets.at(index) = frame;
                              model->targetsMoved = true;
                          }}
            .body()
            .padding(kMargin)
            // Read after the buttons' frames (a reader's content is placed first): both buttons
            // moved in a frame make one change of the input region.
            .readFrame([model](const QRectF&) {
                if (std::exchange(model->targetsMoved, false) && model->onTargets)
                    model->onTargets();
            });
    });
}

PopController::PopController(platform::Screens* screens)
    : m_screens(screens ? *screens : platform::Screens::system())
    , m_model(std::make_unique<PopModel>())
{
    m_panel = makeCardPanel([model = m_model.get()] { return PopRoot(model); });
    m_panel->setObjectName(QStringLiteral("MomentPanel"));
    m_panel->host().watch(m_model.get(), &PopModel::changed);
    const LifeToken life = m_life;
    m_model->onAction = [this, life] {
        if (life.expired() || !m_moment)
            return;
        const Moment moment = *m_moment;
        dismiss(false);
        if (onAction)
            onAction(moment);
    };
    m_model->onClose = [this, life] {
        if (!life.expired())
            dismiss(false);
    };
    m_model->onHover = [this, life](bool inside) {
        if (!life.expired())
            hovered(inside);
    };
    m_model->onTargets = [this, life] {
        if (!life.expired() && m_moment)
            limitInput();
    };
}

PopController::~PopController()
{
    m_hide.invalidate();
    m_pointer.invalidate();
    for (MainTimer& step : m_steps)
        step.invalidate();
}

PopController::Geometry PopController::qaGeometry() const
{
    Geometry g;
    if (const std::optional<QRect> area = m_screens.workingArea())
        g.area = QRectF(*area);
    g.panel = QRectF(m_panel->geometry());
    g.card = g.panel.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    for (const QRectF& target : m_model->targets)
        if (!target.isEmpty())
            g.targets.push_back(target.translated(g.panel.topLeft()));
    g.ignoresMouse = m_panel->clickThrough() || m_inputLimited;
    return g;
}

bool PopController::canPlace() const { return m_screens.workingArea().has_value(); }

void PopController::after(double seconds, std::function<void()> step)
{
    m_steps.push_back(MainTimer::once(seconds, [this, life = m_life.token(), token = m_token, step = std::move(step)] {
        if (!life.expired() && token == m_token)
            step();
    }));
}

void PopController::scheduleHide(double seconds)
{
    m_hide.invalidate();
    m_hide = MainTimer::once(seconds, [this, life = m_life.token(), token = m_token] {
        if (!life.expired() && token == m_token)
            dismiss(false);
    });
}

void PopController::show(const Moment& moment)
{
    if (!canPlace())
        return;
    for (MainTimer& step : m_steps)
        step.invalidate();
    m_steps.clear();
    ++m_token;
    m_moment = moment;
    const std::optional<MomentNoteContent::Fact> fact = sealFact ? sealFact(moment) : std::nullopt;
    m_model->reduced = m_screens.reduceMotion();
    m_model->content = MomentNoteContent::of(moment, words ? words() : std::nullopt, fact);
    m_model->began = Clock::current().uptime();
    m_model->closedAt.reset();
    m_model->fast = false;
    m_model->settled = false;
    m_model->hovering = false;
    m_model->publish();
    layout();
    // Only the card's buttons take the pointer; it never takes the keyboard focus.
    m_panel->setClickThrough(false);
    orderFront(*m_panel, m_screens);
    // Sent again whatever the last card's was: the window may be new.
    m_input.reset();
    limitInput();
    followPointer();
    after(kSoundAt, [this] {
        if (m_moment && !m_model->closedAt && playSound)
            playSound(*m_moment);
    });
    after(kSettleAt, [this] {
        if (!m_model->closedAt) {
            m_model->settled = true;
            m_model->publish();
        }
    });
    scheduleHide(kShowFor);
}

void PopController::layout()
{
    const QSizeF ideal = m_panel->host().idealSize();
    const QSize size(int(std::ceil(ideal.width())), int(std::ceil(ideal.height())));
    // The card's bottom edge 60 points above the bottom of the working area.
    if (const std::optional<QRect> frame = cardFrameAbovePill(m_screens, size, 60 - kMargin))
        m_panel->setGeometry(*frame);
    cutToDrawing(*m_panel);
}

void PopController::limitInput()
{
    QRegion region;
    for (const QRectF& target : m_model->targets)
        if (!target.isEmpty())
            region += target.toAlignedRect();
    // Most frames of an entrance move the buttons by less than a pixel.
    if (region == m_input)
        return;
    m_screens.limitInput(m_panel.get(), region);
    m_input = region;
    m_inputLimited = true;
}

void PopController::followPointer()
{
    // The body lets the pointer through, so whether it rests on the card is asked of the
    // pointer itself while the card is up.
    m_pointer.invalidate();
    m_pointer = MainTimer::repeating(1.0 / 30, [this, life = m_life.token()] {
        if (life.expired() || !m_moment)
            return;
        const QRectF card = QRectF(m_panel->geometry()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
        hovered(card.contains(QPointF(m_screens.pointer())));
    });
}

void PopController::hovered(bool inside)
{
    if (!m_moment || m_model->closedAt || inside == m_model->hovering)
        return;
    m_model->hovering = inside;
    if (inside)
        m_hide.invalidate(); // the card stays while the pointer rests on it
    else
        scheduleHide(kAfterLeaving);
}

void PopController::dismiss(bool fast)
{
    if (!m_moment || m_model->closedAt)
        return;
    m_hide.invalidate();
    m_model->fast = fast;
    m_model->settled = false;
    m_model->closedAt = Clock::current().uptime();
    m_model->publish();
    const double delay = (m_model->reduced ? 0.25 : 0.12) / (fast ? 2 : 1) + 0.05;
    m_pointer.invalidate();
    after(delay, [this, fast] {
        const std::optional<Moment> gone = m_moment;
        m_panel->hide();
        m_moment.reset();
        m_model->content.reset();
        MomentNote::forgetShadows();
        m_model->settled = true;
        m_model->publish();
        if (gone && onGone)
            onGone(*gone, fast);
    });
}

} // namespace tovik
