#pragma once

#include "app/notices/answer_panel.h"
#include "core/command/command_extras.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace tovik {

// The answer card as command mode drives it: an answer added to the card (a follow-up to the
// card's conversation), whether it shows, and the exchanges it shows. The floating view is
// wired behind this; tests put a fake in its place.
class AnswerCard {
public:
    virtual ~AnswerCard() = default;

    // Adds the exchange (to the open conversation for a follow-up, else as a new one) and
    // shows the card; the insert button only with canInsert.
    virtual void show(const QString& question, const QString& answer, const std::optional<QString>& source, bool canInsert,
                      bool followUp) = 0;
    virtual void hide(double after) = 0;
    virtual bool isShowing() const = 0;
    // The question-and-answer pairs on the card now, oldest first.
    virtual QList<CommandExtras::Exchange> conversation() const = 0;
    // The answer of the card's current exchange, none without one.
    virtual std::optional<QString> currentAnswer() const = 0;
    // The current answer was copied (the card may say so).
    virtual void markCopied() {}

    // The card's buttons: copy, insert at the cursor, close; and every change of showing.
    std::function<void()> onCopy;
    std::function<void()> onInsert;
    std::function<void()> onClose;
    std::function<void()> onShowingChanged;
};

// The card over the floating answer panel, which keeps the conversation itself.
class PanelAnswerCard final : public AnswerCard {
public:
    explicit PanelAnswerCard(AnswerPanelController& panel);
    ~PanelAnswerCard() override;

    void show(const QString& question, const QString& answer, const std::optional<QString>& source, bool canInsert,
              bool followUp) override;
    void hide(double after) override;
    bool isShowing() const override { return m_panel.isShowing(); }
    QList<CommandExtras::Exchange> conversation() const override;
    std::optional<QString> currentAnswer() const override;
    void markCopied() override;

    AnswerPanelController& panel() { return m_panel; }
    bool canInsert() const { return m_panel.model().canInsert; }

private:
    AnswerPanelController& m_panel;
    QMetaObject::Connection m_changes;
};

} // namespace tovik
