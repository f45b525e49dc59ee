#include "app/notices/answer_panel.h"
#include "app/surfaces/card_panel.h"
#include "core/settings/tovik_settings.h"

#include <QUuid>
#include <cmath>

namespace tovik {

namespace {
const CubicBezier openCurve{0.2, 0.9, 0.25, 1.0};
const CubicBezier easeInOut{0.42, 0, 0.58, 1};
const CubicBezier easeOut{0, 0, 0.58, 1};
} // namespace

AnswerPanelController::AnswerPanelController(platform::Screens* screens)
    : m_screens(screens ? *screens : platform::Screens::system())
    , m_model(std::make_unique<AnswerModel>())
{
    m_panel = makeCardPanel([model = m_model.get()] { return AnswerCardView(model); });
    m_panel->host().watch(m_model.get(), &AnswerModel::changed);
    m_panel->host().watch(this, &AnswerPanelController::changed);
    connect(m_model.get(), &AnswerModel::changed, this, &AnswerPanelController::changed);
    m_panel->setClickThrough(false);
    const LifeToken alive = m_alive;
    m_model->onResize = [this, alive] {
        if (!alive.expired())
            replace();
    };
    m_model->onDrag = [this, alive](AnswerModel::DragPhase phase) {
        if (!alive.expired())
            drag(phase);
    };
    m_model->onHome = [this, alive] {
        if (!alive.expired())
            goHome();
    };
}

AnswerPanelController::~AnswerPanelController() = default;

QList<CommandExtras::Exchange> AnswerPanelController::conversation() const
{
    QList<CommandExtras::Exchange> out;
    for (const auto& e : m_model->exchanges)
        out.append({e.question, e.answer});
    return out;
}

QSize AnswerPanelController::fittingSize()
{
    const QSizeF s = m_panel->host().idealSize();
    const QSize size(int(std::ceil(s.width())), int(std::ceil(s.height())));
    cutToDrawing(*m_panel);
    return size;
}

std::optional<platform::ScreenInfo> AnswerPanelController::currentScreen() const
{
    if (m_screenKey)
        for (const auto& s : m_screens.screens())
            if (s.key == *m_screenKey)
                return s;
    return m_screens.screenUnderPointer();
}

std::optional<QRect> AnswerPanelController::frame()
{
    const QSize size = fittingSize();
    if (parkedOrigin)
        return QRect(*parkedOrigin, size);
    const auto screen = currentScreen();
    if (!screen)
        return std::nullopt;
    const QRectF vf = screen->visibleFrame;
    if (m_spot == AnswerSpot::abovePill) {
        const int x = int(std::lround(vf.center().x() - size.width() / 2.0));
        return QRect(QPoint(x, int(std::lround(vf.top() + vf.height() - 26 - size.height()))), size);
    }
    const double w = size.width() - 2 * margin, h = size.height() - 2 * margin;
    const double cx = std::min(std::max(m_inset.x(), 0.0), std::max(vf.width() - w, 0.0));
    const double cy = std::min(std::max(m_inset.y(), 0.0), std::max(vf.height() - h, 0.0));
    const int x = int(std::lround(vf.left() + vf.width() - cx - w - margin));
    const int y = int(std::lround(vf.top() + cy - margin));
    return QRect(QPoint(x, y), size);
}

void AnswerPanelController::updateMaxHeight()
{
    const auto screen = currentScreen();
    if (!screen)
        return;
    const auto n = m_model->exchanges.size();
    const double room = n < 2 ? 250 : 250 + 28 * double(std::min<qsizetype>(n, 4));
    const double top = m_spot == AnswerSpot::abovePill ? 50 : m_inset.y();
    m_model->maxBodyHeight = std::max(screen->visibleFrame.height() - top - 28 - room, 120.0);
}

void AnswerPanelController::show(const QString& question, const QString& answer, const std::optional<QString>& source,
                                 bool canInsert, bool followUp)
{
    m_hideWork.invalidate();
    const bool wasShowing = m_showing;
    AnswerModel::Exchange e{QUuid::createUuid().toString(QUuid::WithoutBraces), question, answer, source.value_or(QString())};
    if (followUp && wasShowing)
        m_model->exchanges.append(e);
    else
        m_model->exchanges = {e};
    m_model->canInsert = canInsert;
    m_model->copied = false;
    m_showing = true;
    if (wasShowing) {
        updateMaxHeight();
        m_model->publish();
        if (m_showing && !m_animating)
            if (const auto f = frame())
                m_panel->setGeometry(*f);
    } else {
        m_spot = TovikSettings::answerSpot();
        m_model->movable = m_spot == AnswerSpot::right;
        const auto screen = m_screens.screenUnderPointer();
        m_screenKey = screen ? std::optional(screen->key) : std::nullopt;
        m_inset = QPointF(28, 28);
        if (screen) {
            const auto saved = TovikSettings::answerPanelInsets().value(screen->key);
            if (saved.size() == 2)
                m_inset = QPointF(saved[0], saved[1]);
        }
        updateMaxHeight();
        m_model->publish();
        open();
    }
    for (double delay : {0.0, 0.08})
        MainTimer::after(delay, [this, alive = LifeToken(m_alive)] {
            if (!alive.expired())
                replace();
        });
}

void AnswerPanelController::open()
{
    const auto target = frame();
    if (!target)
        return;
    QRect start = *target;
    if (!m_screens.reduceMotion() && m_spot == AnswerSpot::right && !parkedOrigin)
        start.translate(24, 0);
    m_panel->setWindowOpacity(0);
    m_panel->setGeometry(start);
    orderFront(*m_panel, m_screens);
    m_animating = true;
    m_animation.run(m_panel.get(), start, *target, 0, 1, 0.22, openCurve, [this, alive = LifeToken(m_alive)] {
        if (alive.expired())
            return;
        m_animating = false;
        replace();
    });
}

void AnswerPanelController::replace()
{
    if (!m_showing || m_animating)
        return;
    if (const auto f = frame())
        m_panel->setGeometry(*f);
}

void AnswerPanelController::drag(AnswerModel::DragPhase phase)
{
    if (m_spot != AnswerSpot::right || parkedOrigin)
        return;
    const QPoint mouse = m_screens.pointer();
    if (phase == AnswerModel::DragPhase::changed) {
        if (!m_dragStart)
            m_dragStart = DragStart{mouse, m_inset};
        // Right and up shorten the distances to the right and top edges (y grows down here).
        m_inset = QPointF(m_dragStart->inset.x() - (mouse.x() - m_dragStart->mouse.x()),
                          m_dragStart->inset.y() + (mouse.y() - m_dragStart->mouse.y()));
        if (m_animating) {
            m_animation.stop();
            m_animating = false;
            m_panel->setWindowOpacity(1);
        }
        if (const auto f = frame())
            m_panel->setGeometry(*f);
        return;
    }
    m_dragStart.reset();
    clampInset();
    if (m_screenKey) {
        auto insets = TovikSettings::answerPanelInsets();
        insets.insert(*m_screenKey, {m_inset.x(), m_inset.y()});
        TovikSettings::setAnswerPanelInsets(insets);
    }
    replace();
}

void AnswerPanelController::clampInset()
{
    if (!m_screenKey)
        return;
    const auto screen = currentScreen();
    if (!screen)
        return;
    const QSize size = fittingSize();
    const double w = size.width() - 2 * margin, h = size.height() - 2 * margin;
    const QRect vf = screen->visibleFrame;
    m_inset = QPointF(std::min(std::max(m_inset.x(), 0.0), std::max(vf.width() - w, 0.0)),
                      std::min(std::max(m_inset.y(), 0.0), std::max(vf.height() - h, 0.0)));
}

void AnswerPanelController::goHome()
{
    if (m_spot != AnswerSpot::right)
        return;
    m_inset = QPointF(28, 28);
    if (m_screenKey) {
        auto insets = TovikSettings::answerPanelInsets();
        insets.remove(*m_screenKey);
        TovikSettings::setAnswerPanelInsets(insets);
    }
    const auto f = frame();
    if (!f)
        return;
    m_animation.move(m_panel.get(), *f, m_screens.reduceMotion() ? 0 : 0.25, easeOut, {});
    updateMaxHeight();
    m_model->publish();
}

void AnswerPanelController::hide(double after)
{
    m_hideWork.invalidate();
    auto fade = [this, alive = LifeToken(m_alive)] {
        if (alive.expired() || !m_showing)
            return;
        m_showing = false;
        Q_EMIT changed();
        m_animating = false;
        m_animation.run(m_panel.get(), m_panel->geometry(), m_panel->geometry(), m_panel->windowOpacity(), 0, 0.18,
                        easeInOut, [this, alive] {
                            if (alive.expired() || m_showing)
                                return;
                            m_panel->hide();
                            m_model->exchanges.clear();
                            m_model->publish();
                        });
    };
    // No delay: the card stops counting as shown at once (Escape's grab goes with it).
    if (after <= 0)
        fade();
    else
        m_hideWork = MainTimer::once(after, fade);
}

} // namespace tovik
