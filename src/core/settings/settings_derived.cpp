#include "core/settings/tovik_settings.h"
#include "core/text/text_settings.h"

namespace tovik::TovikSettings::detail {

QStringList readVocabulary()
{
    QStringList terms = dictionary();
    for (const auto& rule : fixRules())
        terms.append(rule.write);
    for (const auto& snippet : snippets())
        terms.append(snippet.trigger);

    QStringList unique;
    QSet<QString> seen;
    for (const auto& term : terms) {
        const QString folded = term.toLower();
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        unique.append(term);
    }
    return unique;
}

bool readNoticingCorrections()
{
    return noticeCorrections() && contextAwareness();
}

bool readReadingScreen()
{
    return readScreen() && contextAwareness();
}

std::optional<PillStyle> readStoredPillStyle()
{
    const auto stored = defaults().string(SettingKeys::pillStyle);
    return stored ? fromRawValue<PillStyle>(*stored) : std::nullopt;
}

} // namespace tovik::TovikSettings::detail
