#include "app/notices/notice_controller.h"

#include "app/pipeline/sounds.h"

namespace tovik {

NoticeController::NoticeController(Sounds* sounds)
    : m_sounds(sounds)
{
}

void NoticeController::show(const Notice& notice)
{
    m_countdown.invalidate();
    m_current = notice;
    m_shown.append(notice);
    if (m_sounds)
        m_sounds->play(Sounds::Kind::pop);
    if (!notice.waits)
        m_countdown = MainTimer::once(notice.duration, [this] { hide(); });
    Q_EMIT changed();
}

void NoticeController::hide()
{
    m_countdown.invalidate();
    if (!m_current)
        return;
    m_current.reset();
    Q_EMIT changed();
}

} // namespace tovik
