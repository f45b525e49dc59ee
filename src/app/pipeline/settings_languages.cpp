#include "app/pipeline/settings_languages.h"

#include "core/providers/on_device_recognizer.h"

namespace tovik::SettingsLanguages {

const QList<Choice>& choices()
{
    // clang-format off
    static const QList<Choice> list = {
        {QStringLiteral("en-US"), QStringLiteral("English"),          QStringLiteral("English")},
        {QStringLiteral("es-ES"), QStringLiteral("Spanish"),          QStringLiteral("Español")},
        {QStringLiteral("es-MX"), QStringLiteral("Spanish (Mexico)"), QStringLiteral("Español (México)")},
        {QStringLiteral("pt-BR"), QStringLiteral("Portuguese"),       QStringLiteral("Português")},
        {QStringLiteral("fr-FR"), QStringLiteral("French"),           QStringLiteral("Français")},
        {QStringLiteral("de-DE"), QStringLiteral("German"),           QStringLiteral("Deutsch")},
        {QStringLiteral("it-IT"), QStringLiteral("Italian"),          QStringLiteral("Italiano")},
    };
    // clang-format on
    return list;
}

std::optional<Choice> find(const QString& code)
{
    for (const Choice& choice : choices())
        if (choice.code == code)
            return choice;
    return std::nullopt;
}

QString pickFor(const QStringList& preferredLanguages)
{
    // The system spells "de_DE" where the list has "de-DE".
    const QString preferred =
        preferredLanguages.isEmpty() ? QStringLiteral("en-US") : QString(preferredLanguages.first()).replace(u'_', u'-');
    if (find(preferred))
        return preferred;
    for (const Choice& choice : choices())
        if (choice.code.left(2) == preferred.left(2))
            return choice.code;
    return QStringLiteral("en-US");
}

QStringList onDeviceLocales()
{
    return OnDeviceRecognizer::shared()->supportedLocales();
}

bool spokenOnDevice(const QString& code, const QStringList& installed)
{
    const QString language = code.left(2).toLower();
    for (const QString& locale : installed)
        if (locale.left(2).toLower() == language)
            return true;
    return false;
}

QString reach(const Choice& choice, const QStringList& installed)
{
    const QString where = spokenOnDevice(choice.code, installed) ? QStringLiteral("Offline too") : QStringLiteral("Needs online dictation");
    return choice.native == choice.name ? where : choice.native + QStringLiteral(" · ") + where;
}

QString onDeviceMessage(const QStringList& installed)
{
    QStringList spoken;
    for (const Choice& choice : choices())
        if (spokenOnDevice(choice.code, installed) && !spoken.contains(choice.name))
            spoken.append(choice.name);
    const QString online = QStringLiteral("Online dictation (signed in, or with your own engine's key) hears every language, "
                                          "even several mixed in one sentence.");
    if (spoken.isEmpty())
        return QStringLiteral("No language can be dictated offline on this computer: no on-device model is installed. ") + online;
    return QStringLiteral("Offline, the on-device engine here speaks ") + spoken.join(QStringLiteral(", "))
        + QStringLiteral("; the others need online dictation. ") + online;
}

std::optional<std::pair<QString, QString>> unheardNotice(const QString& code, const QStringList& installed)
{
    if (spokenOnDevice(code, installed))
        return std::nullopt;
    const std::optional<Choice> choice = find(code);
    const QString name = choice ? choice->name : code;
    return std::pair{name + QStringLiteral(" needs online dictation"),
                     QStringLiteral("The on-device engine here doesn't speak it. Sign in, or add an engine's key in Settings, "
                                    "to dictate in ")
                         + name + u'.'};
}

} // namespace tovik::SettingsLanguages
