#pragma once

#include "core/whisper/transcriber.h"

#include <QStringList>

#include <memory>
#include <span>
#include <vector>

namespace tovik::whisper {

// What the recognizer needs of a loaded checkpoint: a decode of up to 30 s, the languages
// it speaks and the encoding of favoured phrases. The real one runs our model; tests give
// scripted ones.
class WhisperEngine {
public:
    virtual ~WhisperEngine() = default;
    virtual DecodeResult decode(std::span<const float> samples, const DecodeOptions& options) const = 0;
    // Whisper's language codes ("en", "de"), {"en"} for an English-only checkpoint.
    virtual QStringList languages() const = 0;
    // The prompt tokens for phrases the user favours (their dictionary), cut to what the
    // decoder's context allows.
    virtual std::vector<int> prompt(const QStringList& phrases) const = 0;
    // The weights' file pages out of the process while it idles (the kernel keeps them in
    // its page cache), and in again before the next decode; no-ops for weights held in memory.
    virtual void unmapWeights() const {}
    virtual void mapWeights() const {}
};

// The engine over a checkpoint's folder. Throws WhisperError.
std::shared_ptr<const WhisperEngine> loadEngine(const ModelFolder& folder);
// The languages of a checkpoint's folder, read from its tokenizer alone (no weights).
// Throws WhisperError.
QStringList folderLanguages(const ModelFolder& folder);

// The text of a whole take of any length: the quiet around the speech cut off, the rest
// decoded in pieces that fit the window, pieces the model judges to hold no speech dropped.
// `tokens`, when given, gets the text tokens of a take that fit one window (none otherwise).
QString transcribeTake(const WhisperEngine& engine, std::span<const float> samples, const DecodeOptions& options,
                       std::vector<int>* tokens = nullptr);

} // namespace tovik::whisper
