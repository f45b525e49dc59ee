#include "app/notices/command_note.h"
#include "app/notices/hover_countdown.h"
#include "app/surfaces/card_panel.h"
#include "core/command/command_chain.h"
#include "platform/screens/screens.h"

#include <cmath>

namespace tovik {

using Kind = CommandNoteModel::Content::Kind;

CommandNoteController::CommandNoteController(platform::Screens* screens)
    : m_screens(screens ? *screens : platform::Screens::system())
    , m_model(std::make_unique<CommandNoteModel>())
{
    m_panel = makeCardPanel([model = m_model.get()] { return CommandNoteView(model); });
    m_panel->host().watch(m_model.get(), &CommandNoteModel::changed);
    connect(m_model.get(), &CommandNoteModel::changed, this, &CommandNoteController::changed);
}

CommandNoteController::~CommandNoteController() = default;

void CommandNoteController::place()
{
    const QSizeF ideal = m_panel->host().idealSize();
    const QSize size(int(std::ceil(ideal.width())), int(std::ceil(ideal.height())));
    cutToDrawing(*m_panel);
    if (parkedOrigin) {
        m_panel->setGeometry(QRect(*parkedOrigin, size));
        return;
    }
    if (const auto frame = cardFrameAbovePill(m_screens, size, 14))
        m_panel->setGeometry(*frame);
}

void CommandNoteController::show(const CommandNoteModel::Content& content)
{
    m_hideWork.invalidate();
    m_shown.append(content);
    m_model->fading = false;
    if (content.kind != Kind::keepUndo)
        m_model->hovering = false;
    m_model->content = content;
    m_model->publish();
    place();
    for (double delay : {0.0, 0.08})
        MainTimer::after(delay, [this, alive = LifeToken(m_alive)] {
            if (!alive.expired())
                place();
        });
    // Only a Keep/Undo card takes clicks; a plain one lets the mouse through.
    m_panel->setClickThrough(content.kind != Kind::keepUndo);
    orderFront(*m_panel, m_screens);
    m_timer.invalidate();
    if (content.kind == Kind::keepUndo)
        startCountdown(content.undone ? countdown * 0.6 : countdown);
}

void CommandNoteController::startCountdown(double duration)
{
    m_model->remaining = 1.0;
    m_model->publish();
    m_timer = hoverPausedCountdown(duration, m_alive, [this] { return m_model->hovering; }, [this](double share) {
        m_model->remaining = std::max(0.0, m_model->remaining - share);
        if (m_model->remaining <= 0) {
            m_timer.invalidate();
            const auto& c = m_model->content;
            if (c.kind == Kind::keepUndo && !c.undone)
                m_model->content = CommandNoteModel::Content::keepUndo(c.title, CommandChain::keptDetail(), false);
            m_model->publish();
            if (onExpired)
                onExpired();
            hide(0.5);
            return;
        }
        m_model->publish();
    });
}

void CommandNoteController::hide(double after)
{
    m_timer.invalidate();
    m_hideWork.invalidate();
    auto fade = [this, alive = LifeToken(m_alive)] {
        if (alive.expired())
            return;
        m_model->fading = true;
        m_model->publish();
        m_panel->setClickThrough(true);
        MainTimer::after(0.28, [this, alive] {
            if (alive.expired() || !m_model->fading)
                return;
            m_model->content = {};
            m_model->publish();
            m_panel->hide();
        });
    };
    // No delay: the fade starts now, so the owner sees the note gone at once.
    if (after <= 0)
        fade();
    else
        m_hideWork = MainTimer::once(after, fade);
}

} // namespace tovik
