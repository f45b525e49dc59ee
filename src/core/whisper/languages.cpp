#include "core/whisper/languages.h"

#include <QLocale>

namespace tovik::whisper {

namespace {

// The checkpoints' codes are ISO 639 codes but for one older spelling.
QString isoCode(const QString& code)
{
    return code == QStringLiteral("jw") ? QStringLiteral("jv") : code;
}

} // namespace

std::optional<Language> language(const QString& code)
{
    const QString iso = isoCode(code);
    const QLocale::Language known = QLocale::codeToLanguage(iso);
    if (code.isEmpty() || known == QLocale::AnyLanguage || known == QLocale::C)
        return std::nullopt;
    // The language's most common locale ("pt" is pt-BR); a language Qt has no locale data
    // for keeps its bare code.
    const QLocale locale(known);
    QString localeName = locale.language() == known ? locale.name() : iso;
    localeName.replace(u'_', u'-');
    return Language{code, QLocale::languageToString(known), localeName};
}

QStringList locales(const QStringList& codes)
{
    QStringList found;
    for (const QString& code : codes)
        if (const std::optional<Language> known = language(code))
            found.append(known->locale);
    return found;
}

} // namespace tovik::whisper
