#pragma once

#include "core/qa/eval_clip.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::EvalStore {

// The test-recording set's folder: TOVIK_EVAL_DIR as given when set, else "eval" in the
// support folder. Creates nothing.
QString base();
// "clips" in the set's folder, where each clip's record and WAV file sit side by side.
// Created (with its parents) on every read; a failure shows at the next write.
QString directory();
// "runs" in the set's folder, for the results of evaluation runs; created likewise.
QString runsDirectory();

// The clips' files whose extension is exactly "json" or "wav", as absolute paths sorted by
// file name; empty when the folder is missing or cannot be listed. Creates nothing.
QStringList files();

// Writes the audio as a 16 kHz WAV file, then the record; throws Error naming the step
// that failed (an audio file written before a failed record stays). A clip whose id or
// audio file is not a plain file name is refused before anything is written.
void save(const QByteArray& pcm, const EvalClip& clip);
// Writes the record over the stored one; the audio is not touched. Throws like save().
void update(const EvalClip& clip);
// Every readable record, oldest first; files that cannot be read are skipped.
QList<EvalClip> all();
// The samples of the clip's audio file; none when missing or not a WAV file.
std::optional<QByteArray> pcm(const EvalClip& clip);
// Removes the audio file, then the record; failures are ignored.
void remove(const EvalClip& clip);

} // namespace tovik::EvalStore
