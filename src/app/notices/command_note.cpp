#include "app/notices/command_note.h"

namespace tovik {

void CommandNoteController::show(const CommandNoteModel::Content& content)
{
    m_hide.invalidate();
    m_model.content = content;
    m_shown.append(content);
    m_showing = true;
    Q_EMIT changed();
}

void CommandNoteController::hide(double after)
{
    m_hide.invalidate();
    auto apply = [this] {
        m_showing = false;
        m_model.content = {};
        Q_EMIT changed();
    };
    if (after <= 0)
        apply();
    else
        m_hide = MainTimer::once(after, apply);
}

void AnswerPanelController::present(const AnswerModel::Exchange& exchange)
{
    m_hide.invalidate();
    m_model.current = exchange;
    m_model.copied = false;
    m_showing = true;
    Q_EMIT changed();
}

void AnswerPanelController::hide(double after)
{
    m_hide.invalidate();
    auto apply = [this] {
        m_showing = false;
        Q_EMIT changed();
    };
    if (after <= 0)
        apply();
    else
        m_hide = MainTimer::once(after, apply);
}

} // namespace tovik
