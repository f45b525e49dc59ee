#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// One line of the recording script.
struct EvalPrompt {
    QString id;       // "en-01", "free-03"
    QString category; // what it exercises
    QString language; // "en", "es" or "mixed"
    QString line;     // what to say; stage directions in [brackets]
    QString intended; // what the pipeline should produce; empty for free-form and silence

    // The line only names a topic: the speaker talks freely about it.
    bool freeForm() const;
    // The line as it is read aloud: each "[...]" replaced by a space, white space tidied.
    // None for a free-form prompt; empty for a line that is only a direction.
    std::optional<QString> spoken() const;

    bool operator==(const EvalPrompt&) const = default;
};

namespace EvalScript {
// The 35 prompts a developer reads to build the set, in their fixed order.
const QList<EvalPrompt>& prompts();
} // namespace EvalScript

} // namespace tovik
