#pragma once

#include "core/providers/transcript.h"

#include <QString>
#include <cstdint>
#include <span>

struct ps_decoder_s;

namespace tovik {

// The files of one installed pocketsphinx model.
struct PocketSphinxModel {
    QString acousticModel; // folder
    QString languageModel;
    QString dictionary;

    // The model in `folder` named after `name`: <name>/, <name>.lm.bin, cmudict-<name>.dict,
    // the layout of Debian's pocketsphinx-en-us.
    static PocketSphinxModel inFolder(const QString& folder, const QString& name);
    bool isInstalled() const;
};

// One loaded pocketsphinx decoder. Loading reads the model (about a second); decoding
// then reuses it. Not safe from two threads at once.
class PocketSphinxDecoder {
public:
    // Throws RecognitionError when the model cannot be loaded.
    explicit PocketSphinxDecoder(const PocketSphinxModel& model);
    ~PocketSphinxDecoder();
    PocketSphinxDecoder(const PocketSphinxDecoder&) = delete;
    PocketSphinxDecoder& operator=(const PocketSphinxDecoder&) = delete;

    struct Decoded {
        QString text;
        QList<TranscriptWord> words;
    };

    // Decodes 16 kHz samples as one stream, cut into utterances at the pauses the decoder's
    // voice activity detection finds, as the pocketsphinx_continuous program does. Every
    // call starts from the state the model was loaded in, so the same audio always gives
    // the same words. Throws RecognitionError when the decoder fails.
    Decoded decode(std::span<const std::int16_t> samples);

private:
    void collectUtterance(Decoded& into);
    void restoreInitialNormalization();

    ps_decoder_s* m_decoder = nullptr;
    std::vector<float> m_initialMean;
    std::vector<float> m_initialSum;
    int m_initialFrames = 0;
    int m_frameRate = 100;
};

} // namespace tovik
