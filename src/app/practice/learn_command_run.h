#pragma once

#include "app/practice/practice_text.h"
#include "core/concurrency/life.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <utility>

namespace tovik {

class OnboardingModel;

// The command step of onboarding on screen: the user's e-mail (the model's `emailBody`),
// its longest paragraph selected, and the change a spoken command made to it, waiting on
// the Keep/Undo card. A change counts only when the command's paste landed in this box and
// left the e-mail different from the baseline. Lives as long as its screen; its delayed
// steps do nothing once it has gone. Main thread only.
class LearnCommandRun final : public QObject {
    Q_OBJECT
public:
    struct Note {
        QString title;
        double at = 0; // uptime seconds: every note is a new one
        bool operator==(const Note&) const = default;
    };

    // A render's note stands in for a change already made.
    LearnCommandRun(OnboardingModel& model, const std::optional<QString>& presetNote);

    PracticeTextHandle& handle() { return m_handle; }
    const std::optional<Note>& note() const { return m_note; }
    // A command changed the e-mail at least once on this visit.
    bool madeChange() const { return m_changed; }
    const std::optional<QString>& baseline() const { return m_before; }
    // Counts the Keep/Undo card's comings: a note that replaces another keeps the card
    // (and its countdown), a note after none is a new card.
    int cardsShown() const { return m_cards; }

    // The screen came: a blank e-mail becomes the sample, and its longest paragraph is
    // selected 0.4 s later.
    void appeared();
    // Selects the longest paragraph and makes the e-mail as it is the baseline.
    void selectMiddle();
    // A saved command (its "mode", "result" and "instruction"): looked at 0.15 s later.
    void commandFinished(const QVariantMap& info);
    void undo();
    void keep();

    static constexpr double selectDelay = 0.4;
    static constexpr double reselectDelay = 0.2;
    static constexpr double checkDelay = 0.15;

Q_SIGNALS:
    void changed();

private:
    void after(double seconds, std::function<void()> step);
    void check(const QString& instruction);
    void setEmail(const QString& text);

    QPointer<OnboardingModel> m_model;
    PracticeTextHandle m_handle;
    std::optional<QString> m_before;
    std::optional<Note> m_note;
    bool m_changed = false;
    int m_judgedLanded = 0;
    int m_cards = 0;
    Life m_life;
};

namespace LearnCommand {
// The e-mail worked on when the e-mail step left none.
QString sampleEmail();
// The longest paragraph (the first of equals; empty ones never), as a UTF-16 location and
// length; the whole text when there is no non-empty paragraph.
std::pair<qint64, qint64> longestParagraph(const QString& text);
// The Keep/Undo card's title for a spoken instruction.
QString noteTitle(const QString& instruction);
// More than 220 characters, as a reader counts them: the box grows.
bool isLong(const QString& text);
} // namespace LearnCommand

} // namespace tovik
