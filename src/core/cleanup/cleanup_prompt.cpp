#include "core/cleanup/cleanup_prompt.h"

#include "core/cleanup/prompt_text.h"
#include "core/pipeline/vad_pauses.h"

#include <algorithm>

namespace tovik::CleanupPrompt {

namespace {

QString tagged(const QString& tag, const QString& content)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + content + QStringLiteral("</") + tag + QLatin1Char('>');
}

QString styleLine(const std::optional<AppContext>& context)
{
    const auto style = context ? context->style() : AppContext::Style::neutral;
    QString content = AppContext::hint(style);
    if (context && context->appName)
        content += QStringLiteral(" (app: ") + PromptText::tagSafe(*context->appName) + QLatin1Char(')');
    return tagged(QStringLiteral("style"), content);
}

} // namespace

QString user(const QString& transcript, const std::optional<QList<TranscriptWord>>& words,
             const std::optional<AppContext>& context, bool sentenceStart, const QStringList& dictionary,
             const std::optional<DictationStyle::Choice>& choice)
{
    QStringList lines{styleLine(context)};
    if (choice && choice->tone)
        lines.append(tagged(QStringLiteral("tone"), DictationStyle::hint(*choice->tone)));
    if (choice)
        if (const auto hint = DictationStyle::hint(choice->cleanup))
            lines.append(tagged(QStringLiteral("cleanup"), *hint));
    lines.append(tagged(QStringLiteral("position"), sentenceStart ? QStringLiteral("start") : QStringLiteral("mid-sentence")));
    if (!dictionary.isEmpty())
        lines.append(tagged(QStringLiteral("dictionary"), PromptText::tagSafeList(dictionary)));
    lines.append(tagged(QStringLiteral("transcript"), withPauseMarkers(transcript, words)));
    return lines.join(QLatin1Char('\n'));
}

QString withPauseMarkers(const QString& transcript, const std::optional<QList<TranscriptWord>>& words)
{
    if (!words || words->size() < 2)
        return transcript;
    const bool timed = std::any_of(words->cbegin(), words->cend(), [](const TranscriptWord& w) { return w.end > 0; });
    if (!timed)
        return transcript;
    const QList<VAD::Pause> pauses = VAD::pauses(*words, pauseMarkerMinimum);
    if (pauses.isEmpty())
        return transcript;

    QStringList tokens;
    qsizetype next = 0;
    for (qsizetype i = 0; i < words->size(); ++i) {
        const TranscriptWord& word = words->at(i);
        tokens.append(word.punctuated.value_or(word.text));
        if (next < pauses.size() && pauses[next].afterWord == i) {
            tokens.append(QStringLiteral("[pause ") + QString::number(pauses[next].seconds, 'f', 1) + QStringLiteral("s]"));
            ++next;
        }
    }
    return tokens.join(QLatin1Char(' '));
}

} // namespace tovik::CleanupPrompt
