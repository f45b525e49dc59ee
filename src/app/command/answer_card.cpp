#include "app/command/answer_card.h"

namespace tovik {

PanelAnswerCard::PanelAnswerCard(AnswerPanelController& panel)
    : m_panel(panel)
{
    m_panel.model().onCopy = [this] {
        if (onCopy)
            onCopy();
    };
    m_panel.model().onInsert = [this] {
        if (onInsert)
            onInsert();
    };
    m_panel.model().onClose = [this] {
        if (onClose)
            onClose();
    };
    m_changes = QObject::connect(&m_panel, &AnswerPanelController::changed, &m_panel, [this] {
        if (onShowingChanged)
            onShowingChanged();
    });
}

PanelAnswerCard::~PanelAnswerCard()
{
    // The panel may outlive this card (another card put in its place).
    QObject::disconnect(m_changes);
    m_panel.model().onCopy = nullptr;
    m_panel.model().onInsert = nullptr;
    m_panel.model().onClose = nullptr;
}

void PanelAnswerCard::show(const QString& question, const QString& answer, const std::optional<QString>& source,
                           bool canInsert, bool followUp)
{
    m_panel.show(question, answer, source, canInsert, followUp);
}

void PanelAnswerCard::hide(double after)
{
    m_panel.hide(after);
}

QList<CommandExtras::Exchange> PanelAnswerCard::conversation() const
{
    return m_panel.isShowing() ? m_panel.conversation() : QList<CommandExtras::Exchange>();
}

std::optional<QString> PanelAnswerCard::currentAnswer() const
{
    const auto current = m_panel.model().current();
    if (!m_panel.isShowing() || !current)
        return std::nullopt;
    return current->answer;
}

void PanelAnswerCard::markCopied()
{
    m_panel.model().copied = true;
    m_panel.model().publish();
}

} // namespace tovik
