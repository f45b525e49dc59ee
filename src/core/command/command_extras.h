#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovik {

// The optional context of a command request besides the instruction, the selection, the
// application and the dictionary. The command run gathers it.
struct CommandExtras {
    // One earlier question of the answer card and the answer shown.
    struct Exchange {
        QString question;
        QString answer;

        bool operator==(const Exchange&) const = default;
    };

    // Exchanges sent at most, and the words kept of each earlier answer.
    static constexpr qsizetype earlierLimit = 4;
    static constexpr qsizetype earlierAnswerWords = 600;

    // The user's preferences block, complete with its tags.
    std::optional<QString> preferences;
    // On a follow-up: the instruction that produced the text now selected.
    std::optional<QString> previous;
    std::optional<QString> clipboard;
    // The visible text of the front window.
    std::optional<QString> screen;
    // The text being written in the focused field.
    std::optional<QString> draft;
    // The front window was asked for its text and gave none.
    bool screenUnread = false;
    // The answer card's conversation so far, oldest first.
    QList<Exchange> earlier;
    // The reply opens in the answer card, as an answer to the user.
    bool panel = false;
    // Text whose language the request reports in place of the instruction's.
    std::optional<QString> spoken;

    static CommandExtras none() { return {}; }

    // The blocks before the instruction: preferences, previous, the panel marker.
    QStringList leading() const;
    // The blocks after the selection: earlier exchanges, draft, clipboard, screen. Every
    // outside text is neutralized and marked untrusted.
    QStringList trailing() const;

    bool operator==(const CommandExtras&) const = default;
};

} // namespace tovik
