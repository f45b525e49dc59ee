#pragma once

#include "core/providers/transcript.h"
#include "core/store/dictation_record.h"
#include "ui/text/styled_text.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What was heard against what was written, for one stored dictation: which heard words
// were dropped as fillers, which because the speaker changed their mind, and how fast
// and fluently they spoke. Pure functions of the record; safe from any thread.
namespace tovik::SpeechMarkup {

enum class Kind : std::uint8_t { kept, filler, changed };

struct Piece {
    QString text;
    Kind kind = Kind::kept;
    bool operator==(const Piece&) const = default;
};

// Every heard word once, in the order heard, grouped into pieces.
struct Diff {
    std::vector<Piece> pieces;
    int fillers = 0;
    int changes = 0;

    // The pieces joined by spaces, fillers and changes struck through.
    ui::StyledText attributed() const;
    bool operator==(const Diff&) const = default;
};

// One entry per raw word: whether it reached the cleaned words (a substituted word did).
QList<bool> keptMask(const QStringList& raw, const QStringList& cleaned);

// Nothing when nothing was heard or nothing was written.
std::optional<Diff> diff(const DictationRecord& record);

// One piece styled as Diff::attributed styles its kind.
ui::StyledText styled(const QString& text, Kind kind);

// The heard words one by one: fillers faded, dropped words struck through, doubtful
// words underlined with dots, and the pauses marked between them.
ui::StyledText attributed(const DictationRecord& record);

// Speaking pace, pauses of 1.5 s and over left out; nothing when it cannot be told.
std::optional<int> wordsPerMinute(const QList<TranscriptWord>& words);
inline std::optional<int> wordsPerMinute(const DictationRecord& record)
{
    return wordsPerMinute(record.words());
}

// The unambiguous fillers heard.
int fillerCount(const DictationRecord& record);

} // namespace tovik::SpeechMarkup
