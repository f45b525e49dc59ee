#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tovik {

// A command and its follow-ups on one piece of text, with the texts of the Keep/Undo note.
struct CommandChain {
    enum class Kind { rewrite, after, write };

    Kind kind = Kind::rewrite;
    std::optional<QString> original; // the text the first command worked on; none for a write
    QStringList instructions;        // oldest first; never empty
    QString latest;                  // the model's last text
    QString placed;                  // the text the last step put into the field
    int pastes = 1;                  // paste steps made; Undo and Redo press that many keys

    CommandChain() = default;
    CommandChain(Kind kind, std::optional<QString> original, const QString& instruction, QString latest, QString placed);

    static QString rawValue(Kind kind);
    static std::optional<Kind> kindOf(const QString& raw);

    // A follow-up: one more instruction, new texts, and one more paste when it pasted over
    // the previous step's text.
    void followed(const QString& instruction, const QString& latest, const QString& placed, bool overPrevious);
    // What goes into the field for a new model text, given where the chain started.
    QString placement(const QString& text) const;
    // The Keep/Undo note's title.
    static QString title(const QString& instruction, Kind kind);

    static QString keepHint() { return QStringLiteral("Say another change, or keep it."); }
    static QString hoverHint() { return QStringLiteral("Waiting while you look."); }
    static QString followTitle() { return QStringLiteral("Changing it again"); }
    static QString undoneTitle() { return QStringLiteral("Back to your words"); }
    static QString undoneDetail() { return QStringLiteral("Your original is in place."); }
    static QString keptDetail() { return QStringLiteral("Kept."); }
    static QString firstUseTitle() { return QStringLiteral("This is Command Mode"); }
    static QString firstUseDetail() { return QStringLiteral("Say what to do with your text. Esc cancels."); }

    bool operator==(const CommandChain&) const = default;
};

} // namespace tovik
