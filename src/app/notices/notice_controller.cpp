#include "app/notices/notice_controller.h"
#include "app/notices/hover_countdown.h"
#include "app/pipeline/sounds.h"
#include "app/surfaces/card_panel.h"
#include "platform/screens/screens.h"

#include <cmath>

namespace tovik {

NoticeController::NoticeController(Sounds* sounds, platform::Screens* screens)
    : m_sounds(sounds)
    , m_screens(screens ? *screens : platform::Screens::system())
    , m_model(std::make_unique<NoticeModel>())
{
    m_panel = makeCardPanel([model = m_model.get()] { return NoticeCardView(model); });
    m_panel->host().watch(m_model.get(), &NoticeModel::changed);
    connect(m_model.get(), &NoticeModel::changed, this, &NoticeController::changed);
    m_model->onClose = [this, alive = LifeToken(m_alive)] {
        if (!alive.expired())
            hide();
    };
}

NoticeController::~NoticeController() = default;

void NoticeController::show(const Notice& notice)
{
    m_shown.append(notice);
    if (m_outlet) {
        m_outlet(notice);
        return;
    }
    m_model->fading = false;
    m_model->hovering = false;
    m_model->notice = notice;
    m_model->remaining = notice.waits ? 0 : 1;
    m_model->publish();
    if (m_sounds)
        m_sounds->play(Sounds::Kind::pop);
    layout();
    // By the next turn the card has laid out the new notice: size the panel again.
    MainTimer::after(0, [this, alive = LifeToken(m_alive)] {
        if (!alive.expired())
            layout();
    });
    m_panel->setClickThrough(false);
    orderFront(*m_panel, m_screens);
    if (notice.waits)
        m_timer.invalidate();
    else
        startCountdown(notice.duration);
}

void NoticeController::layout()
{
    const QSizeF ideal = m_panel->host().idealSize();
    const QSize size(int(std::ceil(ideal.width())), int(std::ceil(ideal.height())));
    // The panel's bottom edge 26 pt above the working area's (the card's 50 pt).
    if (const auto frame = cardFrameAbovePill(m_screens, size, 26))
        m_panel->setGeometry(*frame);
    cutToDrawing(*m_panel);
}

void NoticeController::startCountdown(double duration)
{
    m_timer.invalidate();
    m_timer = hoverPausedCountdown(duration, m_alive, [this] { return m_model->hovering; }, [this](double share) {
        const double r = m_model->remaining - share;
        m_model->remaining = r >= 0 ? r : 0;
        m_model->publish();
        if (!(m_model->remaining > 0))
            hide();
    });
}

void NoticeController::hide()
{
    m_timer.invalidate();
    m_model->fading = true;
    m_model->publish();
    m_panel->setClickThrough(true);
    MainTimer::after(0.28, [this, alive = LifeToken(m_alive)] {
        if (alive.expired() || !m_model->fading)
            return;
        m_model->notice.reset();
        m_model->publish();
        m_panel->hide();
    });
}

} // namespace tovik
