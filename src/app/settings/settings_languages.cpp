#include "app/settings/settings_languages.h"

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

} // namespace tovik::SettingsLanguages
