#include "app/command/command_notes.h"

#include "core/providers/pill_note_network.h"

namespace tovik::CommandNotes {

PillNote::Note instructionUnheard()
{
    return {QStringLiteral("Couldn’t hear that"), QStringLiteral("Nothing changed. Try again."), std::nullopt};
}

PillNote::Note tooLong(bool answerCutOff, bool rewriting)
{
    if (answerCutOff)
        return {rewriting ? QStringLiteral("Too long to rewrite in one go") : QStringLiteral("Too long to write in one go"),
                QStringLiteral("Nothing was changed. Ask for something shorter."), std::nullopt};
    if (rewriting)
        return {QStringLiteral("Selection too long"), QStringLiteral("Select less text and try again."), std::nullopt};
    return {QStringLiteral("Instruction too long"), QStringLiteral("Nothing was written. Say it in fewer words."), std::nullopt};
}

PillNote::Note noConnection(bool rewriting)
{
    return {QStringLiteral("No connection"),
            rewriting ? QStringLiteral("Nothing changed. Try again when you’re back online.")
                      : QStringLiteral("Nothing was written. Try again when you’re back online."),
            std::nullopt};
}

PillNote::Note failed(bool rewriting)
{
    if (rewriting)
        return {QStringLiteral("Couldn’t rewrite that"), QStringLiteral("Nothing changed. Try again."), std::nullopt};
    return {QStringLiteral("Couldn’t write that"), QStringLiteral("Nothing was written. Try again."), std::nullopt};
}

PillNote::Note needsAccount()
{
    return {QStringLiteral("Sign in to use Command Mode"), QStringLiteral("Or add your own OpenAI key."), PillNote::Action::signIn};
}

std::optional<PillNote::Note> unheardBecause(const std::optional<QString>& error, bool rewriting)
{
    if (!error)
        return std::nullopt;
    if (error->contains(QStringLiteral("Missing API key")))
        return needsAccount();
    if (PillNote::isNetwork(*error))
        return noConnection(rewriting);
    return std::nullopt;
}

} // namespace tovik::CommandNotes
