#pragma once

#include "core/whisper/tokenizer.h"

#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace tovik::whisper {

// How the weights are held for the per-token products: f32 is what the reference computes
// (and what the golden files are compared with); f16 is what users run.
enum class Precision { f32, f16 };

// The files of one checkpoint, as the hub gives them: config.json, generation_config.json,
// model.safetensors, vocab.json, added_tokens.json, merges.txt.
struct ModelFolder {
    QString path;
    // Where the converted weights are kept (a file of our own, mapped at load); made once
    // from model.safetensors and made again when that changes.
    QString convertedFolder;
    Precision precision = Precision::f16;
};

// A checkpoint in memory: its configuration, tokenizer and weights (mapped). Immutable once
// loaded; shared by every transcription.
class WhisperModel {
public:
    // Checks every file (header bounds, dtypes, shapes and sizes against the checkpoint's
    // table) before any tensor is used; converts on first use. Throws WhisperError with a
    // message that names the damaged file.
    static std::shared_ptr<const WhisperModel> load(const ModelFolder& folder);
    virtual ~WhisperModel() = default;

    virtual const Tokenizer& tokenizer() const = 0;
    // Bytes of weights mapped or held.
    virtual std::size_t weightBytes() const = 0;
    // Its files as mapped, and the stretches of them the weights are read from where they
    // are (the rest of the weights are held in memory).
    virtual std::vector<std::span<const std::byte>> mappedFiles() const = 0;
    virtual std::vector<std::span<const std::byte>> mappedWeights() const = 0;
};

struct DecodeOptions {
    // The language code ("en", "de"); ignored by English-only checkpoints. Empty: English.
    QString language;
    // Encoded favoured phrases, fed after <|startofprev|> (at most half the decoder's context).
    std::vector<int> prompt;
    // Encode only the frames that hold audio (with a margin and a floor), or the whole 30 s
    // window as the reference does; `guess`: the cut window alone, never decoded again on the
    // full one (a draft for a later decode, not a text anyone reads).
    enum class Window { cut, full, guess };
    Window window = Window::cut;
    // Filled when given: what the golden files compare stage by stage.
    struct Trace* trace = nullptr;
    // The text tokens an earlier decode of this audio's beginning gave (see decodeGreedy):
    // a guess that makes the decode cheaper, never different.
    std::vector<int> draft;
    // Asked between the encoder's layers and the decoder's steps when given: false gives up
    // the decode (Abandoned is thrown), for work that pays only if the user goes on.
    std::function<bool()> goOn;
};

// Thrown when DecodeOptions::goOn said to stop.
struct Abandoned {};

// The intermediate figures of one decode, for the comparison with the reference.
struct Trace {
    // The encoder's output: its mean, standard deviation and first values.
    double encoderMean = 0;
    double encoderStd = 0;
    std::vector<float> encoderFirst;
    // The five highest logits of the first step after the prompt, best first.
    std::vector<int> firstStepTop;
    std::vector<float> firstStepLogits;
};

struct DecodeResult {
    // The text tokens, no special tokens.
    std::vector<int> tokens;
    // The decoded text, trimmed.
    QString text;
    // The probability of <|nospeech|> at the first step, and the mean log-probability of
    // the chosen tokens: together they tell a take with no speech.
    float noSpeechProbability = 0;
    float averageLogProbability = 0;
    // The gzip compression ratio of the text (a repeating decode compresses well).
    double compressionRatio = 0;
    // Whether the guards sent the decode back to the full window.
    bool fullWindow = false;
    int encodedFrames = 0;
    double encoderMilliseconds = 0;
    double decoderMilliseconds = 0;

    bool operator==(const DecodeResult&) const = default;
};

// Greedy decoding of up to 30 s of 16 kHz mono audio. Safe to call from any thread; calls
// take turns on the engine's one pool of threads.
DecodeResult transcribe(const WhisperModel& model, std::span<const float> samples, const DecodeOptions& options);

} // namespace tovik::whisper
