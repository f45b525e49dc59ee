#pragma once

#include "core/cleanup/app_context.h"
#include "core/providers/transcript.h"
#include "core/text/dictation_style.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The two texts of a dictation cleanup request: the fixed system prompt, and the user
// message built for one dictation.
namespace tovik::CleanupPrompt {

// Stored with each dictation a model cleaned.
inline const QString version = QStringLiteral("v1.3");
// The shortest silence between two words that is marked in the transcript, in seconds.
inline constexpr double pauseMarkerMinimum = 0.8;

const QString& system();

// Up to six lines: style, tone, cleanup, position, dictionary, transcript. The app name
// and the dictionary words are made tag-safe; the transcript goes in as it was heard.
QString user(const QString& transcript, const std::optional<QList<TranscriptWord>>& words,
             const std::optional<AppContext>& context, bool sentenceStart, const QStringList& dictionary,
             const std::optional<DictationStyle::Choice>& choice);

// The transcript rebuilt from its timed words with "[pause 1.2s]" after every long
// silence; the transcript unchanged when the words carry no such silence.
QString withPauseMarkers(const QString& transcript, const std::optional<QList<TranscriptWord>>& words);

} // namespace tovik::CleanupPrompt
