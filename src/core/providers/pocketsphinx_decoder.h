#pragma once

#include "core/providers/speech_onset.h"
#include "core/providers/transcript.h"

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

struct ps_decoder_s;

namespace tovik {

// The error domain of every failure the decoder and the recogniser report.
inline QString pocketSphinxErrorDomain() { return QStringLiteral("pocketsphinx"); }

// The files of one installed pocketsphinx model.
struct PocketSphinxModel {
    QString acousticModel; // folder
    QString languageModel;
    QString dictionary;
    // Where the dictionary cut to the language model's words is kept from one load to the
    // next (empty: cut at each load).
    QString keptDictionary;

    // The model in `folder` named after `name`: <name>/, <name>.lm.bin, cmudict-<name>.dict,
    // the layout of Debian's pocketsphinx-en-us.
    static PocketSphinxModel inFolder(const QString& folder, const QString& name);
    bool isInstalled() const;
};

// One loaded pocketsphinx decoder. Loading reads the model (about a second); decoding
// then reuses it. A take is decoded while it arrives: begin(), feed() as the audio comes,
// end() for what is left. The quiet before the first speech is skipped. Decoding starts
// at the speech from a cepstral mean, the one given at begin() (the last take's, which is
// close to this one's: same speaker, same microphone) or else the model's, and the take's
// own speech refines it block by block; so no audio waits for a mean, and the release
// costs only the last block and the end of the search. The take is cut into utterances at
// the pauses the decoder's voice detection finds.
// Audio is decoded in blocks of a fixed size counted from the take's start, so the words
// do not depend on how the audio was cut into pieces: a take fed live gives the same words
// as decode() over it from the same mean. Not safe from two threads at once.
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
        // The cepstral mean the take ended with: where the next take of the same voice starts.
        std::vector<float> mean;
    };

    // Starts a take from the state the model was loaded in and `startingMean` (empty: the
    // model's), so that the same audio from the same mean always gives
    // the same words. Throws RecognitionError.
    void begin(const std::vector<float>& startingMean = {});
    // The next 16 kHz samples of the take. Throws RecognitionError.
    void feed(std::span<const std::int16_t> samples);
    // The words so far: the utterances that ended and the best guess for the current one.
    const QString& partialText() const { return m_partial; }
    // Decodes what is left and ends the take. Throws RecognitionError.
    Decoded end();
    // Whether a take is between begin() and end().
    bool isDecoding() const { return m_stage != Stage::idle; }
    // begin(), feed() of all the samples, end().
    Decoded decode(std::span<const std::int16_t> samples, const std::vector<float>& startingMean = {});

private:
    enum class Stage { idle, findingSpeech, decoding };

    void startDecoding();
    void push(std::span<const std::int16_t> samples);
    void processBlock(std::span<const std::int16_t> block);
    void guessCurrentUtterance();
    void collectUtterance();
    void restoreInitialNormalization();
    void startFromMean(const std::vector<float>& mean, int prior);
    void refineMean();
    std::vector<float> currentMean() const;

    ps_decoder_s* m_decoder = nullptr;
    std::vector<float> m_initialMean;
    std::vector<float> m_initialSum;
    int m_initialFrames = 0;
    int m_frameRate = 100;

    Stage m_stage = Stage::idle;
    SpeechOnset m_onset;
    std::vector<std::int16_t> m_held;  // audio waiting for the onset
    std::vector<std::int16_t> m_block; // the part of a block not yet decoded
    std::size_t m_skipped = 0;         // samples of quiet dropped before the speech
    std::size_t m_decodedSamples = 0;  // samples handed to the decoder since the speech
    bool m_inUtterance = false;
    double m_utteranceStart = 0;
    Decoded m_decoded;
    QString m_partial;
};

} // namespace tovik
