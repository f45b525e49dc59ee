#pragma once

#include "app/history_page/history_item.h"

#include <QDir>
#include <QList>
#include <QString>

namespace tovik {
class DictationStore;
}

namespace tovik::render {

// "--render-history": the main window on its History section eight times over a small
// history held in memory (typed and spoken dictations, Command Mode runs), each with
// another selection, view, search or app filter; one PNG per state, then one line. The
// user's own history and settings are never opened.
void renderHistory(const QDir& folder);

// The spoken sample's timed words: 0.3 s each, 0.36 s apart from 0.2 s, with 0.9 s more
// before the 10th and the 24th word; and its length.
QList<TranscriptWord> historySpokenWords(const QString& raw, double* duration);
// Its recording: a 180 Hz tone swelling over each word, a faint hum between, 16-bit at 16 kHz.
QByteArray historySpokenPCM(const QList<TranscriptWord>& words, double duration);

// The spoken sample's heard words (35, lower case, unpunctuated) and its cleaned text.
QString historySpokenRaw();
QString historySpokenClean();

// The render list's file names, in order.
QStringList historyRenderNames();

} // namespace tovik::render
