#include "core/settings/tovik_settings.h"

namespace tovik::TovikSettings {

QStringList vocabulary()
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

bool noticingCorrections()
{
    return noticeCorrections() && contextAwareness();
}

bool readingScreen()
{
    return readScreen() && contextAwareness();
}

} // namespace tovik::TovikSettings
