#include "app/pill/pill_controller.h"
#include "core/log/log.h"
#include "app/pill/pill_time.h"
#include "app/pill/pill_view.h"
#include "app/pill/serious_pill_view.h"
#include "app/pill/serious_timing.h"
#include "app/surfaces/hidden_panel.h"
#include "core/concurrency/main_thread.h"
#include "core/settings/tovik_settings.h"
#include "platform/screens/screens.h"
#include "ui/host/panels.h"
#include "ui/host/window_shape.h"

#include <QRegion>
#include <cmath>

namespace tovik {

using Kind = PillState::Kind;

PillController::PillController(platform::Screens* screens)
    : m_screens(screens ? *screens : platform::Screens::system())
    , m_model(std::make_unique<PillModel>())
{
    const bool reduced = m_screens.reduceMotion();
    m_panel = std::make_unique<ui::FloatingPanel>(
        [model = m_model.get(), meter = &m_meter, reduced] { return PillView{model, meter, reduced}.body(); });
    m_panel->setObjectName(QStringLiteral("PillPanel"));
    m_panel->resize(panelSize);
    m_panel->setClickThrough(true);
    releaseWhileHidden(*m_panel);
    m_panel->host().watch(m_model.get(), &PillModel::changed);
    connect(m_model.get(), &PillModel::changed, this, &PillController::changed);
    m_model->onNoteActionTapped = [this, alive = LifeToken(m_alive)](PillNote::Action action) {
        if (alive.expired())
            return;
        m_holdingNote = false;
        finishAndHide();
        if (m_model->onNoteAction)
            m_model->onNoteAction(action);
    };
    applyIdle();
}

PillController::~PillController() = default;

double PillController::now() const { return pillTime(); }

void PillController::show(const PillState& state, std::optional<double> autoHideAfter)
{
    MainThread::assertCurrent("PillController::show");
    m_hideWork.invalidate();
    m_history.append({state, autoHideAfter});
    // How a dictation ended, as the user read it (the pill's own words, never dictated text).
    if (state.kind == PillState::Kind::copied)
        Log::info(QStringLiteral("Pill: Copied to clipboard, ") + PillState::pasteKeyShown(state.text));
    else if (state.kind == PillState::Kind::message)
        Log::info(QStringLiteral("Pill: ") + state.text);
    if (m_model->style != PillStyle::serious)
        m_model->style = PillStyle::serious;
    m_model->look = {TovikSettings::pillFinish(), TovikSettings::pillInk(), TovikSettings::pillIntro(),
                     TovikSettings::pillWait()};
    if (parkedOrigin) {
        m_panel->setGeometry(QRect(*parkedOrigin, panelSize));
    } else if (const auto area = m_screens.workingArea()) {
        // The panel stands on the bottom edge of the visible frame, centred.
        m_panel->setGeometry(QRect(int(std::lround(area->x() + area->width() / 2.0 - panelSize.width() / 2.0)),
                                   area->y() + area->height() - panelSize.height(), panelSize.width(),
                                   panelSize.height()));
    }
    if (!m_panel->isShown()) {
        if (!m_panel->onPresenter())
            m_screens.pinFloating(m_panel.get());
        m_panel->show();
        if (!m_panel->onPresenter())
            m_screens.pinFloating(m_panel.get());
    }
    if (!m_panel->onPresenter())
        m_panel->raise();
    followShape();
    m_model->setParked(false);
    m_model->setState(state, now());
    m_holdingNote = false;
    followPointer();

    const SeriousClock& clock = m_model->serious;
    std::optional<double> delay = autoHideAfter;
    if (state.kind == Kind::inserted)
        delay = std::max(SeriousMotion::end(clock) - (now() - clock.start), 0.0) + 0.05;
    if (state.kind == Kind::cancelled) {
        if (delay)
            scheduleHide(*delay);
        return;
    }
    if (!delay)
        return;
    if (!clock.message || clock.messageAt) {
        scheduleHide(*delay);
        return;
    }
    // The message waits for the ending: count from when it begins to show.
    const auto s = SeriousMotion::messageStart(clock);
    scheduleHide(s ? std::max(*s - (now() - clock.start), 0.0) + *delay : *delay);
}

void PillController::scheduleHide(double delay)
{
    m_hideWork.invalidate();
    m_hideWork = MainTimer::once(delay, [this, alive = LifeToken(m_alive)] {
        if (!alive.expired())
            finishAndHide();
    });
}

void PillController::finishAndHide()
{
    MainThread::assertCurrent("PillController::finishAndHide");
    m_hideWork.invalidate();
    stopFollowingPointer();
    m_model->setState(PillState::of(Kind::done), now());
    m_hideWork = MainTimer::once(m_model->style == PillStyle::serious ? 0.32 : 0.18,
                                 [this, alive = LifeToken(m_alive)] {
                                     if (!alive.expired())
                                         applyIdle();
                                 });
}

void PillController::applyIdle()
{
    MainThread::assertCurrent("PillController::applyIdle");
    stopFollowingPointer();
    m_model->setState(PillState::of(Kind::hidden), now());
    double delay = 0.35;
    if (m_model->style == PillStyle::serious) {
        const SeriousClock& clock = m_model->serious;
        const double r = SeriousMotion::end(clock) - (now() - clock.start);
        delay = std::isnan(r) ? 0.35 : std::clamp(r + 0.05, 0.35, 2.0);
    }
    MainTimer::after(delay, [this, alive = LifeToken(m_alive)] {
        if (alive.expired() || m_model->state().kind != Kind::hidden)
            return;
        m_panel->hide();
        m_shapeTimer.invalidate();
        m_model->setParked(true);
    });
}

void PillController::followShape()
{
    if (ui::desktopComposites() || m_shapeTimer.isValid())
        return;
    updateShape();
    m_shapeTimer = MainTimer::repeating(1.0 / 30, [this, alive = LifeToken(m_alive)] {
        if (!alive.expired())
            updateShape();
    });
}

void PillController::updateShape()
{
    const SeriousClock& clock = m_model->serious;
    const auto f = SeriousMotion::frame(now() - clock.start, clock, m_screens.reduceMotion(), [](int, double) { return 0.0; });
    const QPointF c = pillCenter;
    QRegion region;
    auto add = [&](const QRectF& r) { region += r.toAlignedRect(); };
    if (f.restingAlpha > 0.002)
        add(QRectF(c.x() - 20, c.y() + 7, 40, 8));
    if (f.bodyAlpha > 0.002) {
        const QRectF body(c.x() - f.bodyW / 2, c.y() + 15 - f.bodyH, f.bodyW, f.bodyH);
        // The capsule's round ends, in steps of a point.
        const double r = body.height() / 2;
        for (double y = 0; y < body.height(); y += 1) {
            const double dy = std::abs(y + 0.5 - r);
            const double inset = r - std::sqrt(std::max(r * r - dy * dy, 0.0));
            add(QRectF(body.left() + inset, body.top() + y, body.width() - 2 * inset, 1));
        }
        if (const auto note = f.note(); note && f.textAlpha > 0.002) {
            const auto g = SeriousMotion::noteGeometry(*note, f.noteRise, c);
            const double s = g.scale;
            add(QRectF(g.anchor.x() + (g.card.left() - g.anchor.x()) * s, g.anchor.y() + (g.card.top() - g.anchor.y()) * s,
                       g.card.width() * s, g.card.height() * s));
        }
    }
    if (region.isEmpty())
        region = QRegion(0, 0, 1, 1); // an empty mask would show the whole panel
    if (region != m_panel->mask())
        m_panel->setMask(region);
}

bool PillController::interactive() const
{
    if (m_model->style != PillStyle::serious)
        return false;
    const PillState& s = m_model->state();
    return (s.kind == Kind::note && s.note.action) || s.kind == Kind::handsFree || s.kind == Kind::cancelled;
}

void PillController::followPointer()
{
    if (!interactive()) {
        stopFollowingPointer();
        return;
    }
    auto source = [this] {
        if (qaPointer)
            return *qaPointer;
        // On a surface of its own the pill hears of the pointer only while it is over it.
        if (m_panel->onPresenter()) {
            const auto over = m_panel->pointerOver();
            return over ? m_panel->geometry().topLeft() + over->toPoint() : QPoint(-1000000, -1000000);
        }
        return m_screens.pointer();
    };
    if (!m_pointerTimer.isValid())
        m_pointerTimer = MainTimer::repeating(1.0 / 30, [this, source, alive = LifeToken(m_alive)] {
            if (!alive.expired())
                pointerMoved(source());
        });
    pointerMoved(source());
}

void PillController::stopFollowingPointer()
{
    m_pointerTimer.invalidate();
    setTakesClicks(false);
    m_panel->setTakesPointerIn({});
}

void PillController::setTakesClicks(bool on)
{
    if (m_panel->clickThrough() == !on)
        return;
    m_panel->setClickThrough(!on);
    if (on && m_panel->isVisible())
        m_screens.pinFloating(m_panel.get());
}

void PillController::pointerMoved(QPoint point)
{
    if (!interactive()) {
        stopFollowingPointer();
        return;
    }
    // A surface of its own sees the pointer only over its buttons, while the rest clicks through.
    const QList<SeriousMotion::TargetRect> now = targets();
    if (m_panel->onPresenter()) {
        QRegion buttons;
        for (const auto& target : now)
            buttons += target.rect.adjusted(-2, -2, 2, 2).toAlignedRect().translated(-m_panel->geometry().topLeft());
        m_panel->setTakesPointerIn(buttons);
    }
    std::optional<SeriousMotion::Target> hit;
    for (const auto& target : now) {
        if (target.rect.adjusted(-2, -2, 2, 2).contains(QPointF(point))) {
            hit = target.kind;
            break;
        }
    }
    if (hit) {
        setTakesClicks(true);
        if (*hit == SeriousMotion::Target::noteAction && !m_holdingNote) {
            m_holdingNote = true;
            m_hideWork.invalidate();
        }
    } else {
        setTakesClicks(false);
        if (m_holdingNote) {
            m_holdingNote = false;
            scheduleHide(1.5);
        }
    }
}

QList<SeriousMotion::TargetRect> PillController::targets() const
{
    const SeriousClock& clock = m_model->serious;
    if (clock.blank)
        return {};
    const auto frame = SeriousMotion::frame(now() - clock.start, clock, m_screens.reduceMotion(), [](int, double) { return 0.0; });
    QList<SeriousMotion::TargetRect> out = SeriousMotion::targets(frame, pillCenter);
    const QPointF origin = m_panel->geometry().topLeft();
    for (auto& t : out)
        t.rect.translate(origin);
    return out;
}

} // namespace tovik
