#include "app/pill/pill_note.h"

#include "core/text/linux_reading.h"

namespace tovik::PillNote {

QString rawValue(Action action)
{
    switch (action) {
    case Action::microphone:
        return QStringLiteral("microphone");
    case Action::microphoneAccess:
        return QStringLiteral("microphoneAccess");
    case Action::speechRecognitionAccess:
        return QStringLiteral("speechRecognitionAccess");
    case Action::accessibilityAccess:
        return QStringLiteral("accessibilityAccess");
    case Action::signIn:
        return QStringLiteral("signIn");
    }
    return {};
}

std::optional<Action> actionFromRaw(const QString& raw)
{
    for (Action action : {Action::microphone, Action::microphoneAccess, Action::speechRecognitionAccess,
                          Action::accessibilityAccess, Action::signIn})
        if (rawValue(action) == raw)
            return action;
    return std::nullopt;
}

QString fixLabel(Action action)
{
    switch (action) {
    case Action::microphone:
        return QStringLiteral("Choose mic");
    case Action::signIn:
        return QStringLiteral("Sign in");
    default:
        return QStringLiteral("Open settings");
    }
}

Note microphoneUnavailable()
{
    return {QStringLiteral("Microphone unavailable"), QStringLiteral("Pick another input in Settings."), Action::microphone};
}

Note microphoneNotAllowed()
{
    return {QStringLiteral("Tovik can’t use the mic"), LinuxReading::of(QStringLiteral("Allow it in System Settings.")),
            Action::microphoneAccess};
}

Note signedOut()
{
    return {QStringLiteral("You’re signed out"), QStringLiteral("Sign in to keep dictating."), Action::signIn};
}

Note noConnection()
{
    return {QStringLiteral("No connection"),
            QStringLiteral("Your recording is saved. Tovik sends it when you are back online."), std::nullopt};
}

Note speechServiceFailed()
{
    return {QStringLiteral("Couldn’t reach the speech service"),
            QStringLiteral("Your recording is saved. Trying again in a moment."), std::nullopt};
}

Note speechNotAllowed()
{
    return {QStringLiteral("Tovik can’t use speech recognition"), LinuxReading::of(QStringLiteral("Allow it in System Settings.")),
            Action::speechRecognitionAccess};
}

Note accessibilityOff()
{
    return {QStringLiteral("Tovik can’t type for you"),
            LinuxReading::of(QStringLiteral("Your text is copied. Allow Accessibility in System Settings.")), Action::accessibilityAccess};
}

Note bluetoothSlow()
{
    return {QStringLiteral("Your Bluetooth mic woke up late"), LinuxReading::of(QStringLiteral("Choose the Mac’s own mic for quicker starts.")),
            Action::microphone};
}

Note dictationFailed(const std::optional<QString>& error)
{
    if (!error)
        return noConnection();
    if (error->contains(QStringLiteral("Missing API key")))
        return signedOut();
    if (error->contains(QStringLiteral("Speech recognition not allowed")))
        return speechNotAllowed();
    if (isNetwork(*error))
        return noConnection();
    return speechServiceFailed();
}

Note instructionUnheard()
{
    return {QStringLiteral("Couldn’t hear that"), QStringLiteral("Nothing changed. Try again."), std::nullopt};
}

Note selectionTooLong()
{
    return {QStringLiteral("Selection too long"), QStringLiteral("Select less text and try again."), std::nullopt};
}

Note instructionTooLong()
{
    return {QStringLiteral("Instruction too long"), QStringLiteral("Nothing was written. Say it in fewer words."), std::nullopt};
}

Note commandOffline(bool rewriting)
{
    return {QStringLiteral("No connection"),
            rewriting ? QStringLiteral("Nothing changed. Try again when you’re back online.")
                      : QStringLiteral("Nothing was written. Try again when you’re back online."),
            std::nullopt};
}

Note answerTooLong(bool rewriting)
{
    return {rewriting ? QStringLiteral("Too long to rewrite in one go") : QStringLiteral("Too long to write in one go"),
            QStringLiteral("Nothing was changed. Ask for something shorter."), std::nullopt};
}

Note commandTooLong(bool answerCutOff, bool rewriting)
{
    if (answerCutOff)
        return answerTooLong(rewriting);
    return rewriting ? selectionTooLong() : instructionTooLong();
}

Note commandFailed(bool rewriting)
{
    return rewriting ? Note{QStringLiteral("Couldn’t rewrite that"), QStringLiteral("Nothing changed. Try again."), std::nullopt}
                     : Note{QStringLiteral("Couldn’t write that"), QStringLiteral("Nothing was written. Try again."), std::nullopt};
}

} // namespace tovik::PillNote
