#include "core/cleanup/prompt_text.h"

namespace tovik::PromptText {

QString tagSafe(const QString& text)
{
    QString safe = text;
    safe.replace(QLatin1Char('<'), QChar(0x2039));
    safe.replace(QLatin1Char('>'), QChar(0x203A));
    return safe;
}

QString tagSafeList(const QStringList& words)
{
    QStringList safe;
    safe.reserve(words.size());
    for (const QString& word : words)
        safe.append(tagSafe(word));
    return safe.join(QStringLiteral(", "));
}

} // namespace tovik::PromptText
