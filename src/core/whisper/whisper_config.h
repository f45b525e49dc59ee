#pragma once

#include "core/whisper/safetensors_file.h"

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace tovik::whisper {

// The sizes of a checkpoint, from its config.json.
struct WhisperConfig {
    int mels = 80;
    int width = 0; // d_model
    int encoderLayers = 0;
    int decoderLayers = 0;
    int encoderHeads = 0;
    int decoderHeads = 0;
    int encoderFfn = 0;
    int decoderFfn = 0;
    int vocabulary = 0;
    int sourcePositions = 0; // encoder frames of a full window (1500)
    int targetPositions = 0; // the decoder's context (448)

    // Throws WhisperError naming `file` when a size is missing or out of range.
    static WhisperConfig fromJson(QByteArrayView json, const QString& file);

    // Every tensor the engine reads and its shape, names without the "model." prefix.
    std::vector<ExpectedTensor> tensorTable() const;

    bool operator==(const WhisperConfig&) const = default;
};

// The reference's logit rules, from generation_config.json (config.json's values where the
// generation file has none).
struct GenerationRules {
    std::vector<int> suppressTokens;
    std::vector<int> beginSuppressTokens;
    int maxLength = 448;

    // Throws WhisperError naming `file`.
    static GenerationRules fromJson(QByteArrayView generationJson, QByteArrayView configJson, const QString& file);
};

// A small JSON file of a model folder, read with a bound on its size. Throws WhisperError.
QByteArray readModelJson(const QString& path);

} // namespace tovik::whisper
