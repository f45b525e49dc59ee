#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct fe_s;
struct cmd_ln_s;

namespace tovik {

// The cepstral mean a take's decoding starts from, measured on the take's own first
// seconds of speech. The live decoder otherwise starts from the model's average speaker
// and microphone and adapts only slowly, which costs the first sentence most of its
// words; a whole-utterance decode has the whole take's mean. This one waits for
// `voicedFrames` frames clearly above the quietest one (the front end has already
// dropped most silence) and averages every frame up to there, as a whole-utterance
// mean does; after `maxFrames` it settles for what it has. Not safe from two threads.
class CepstralMeanStart {
public:
    // Reads the front end's settings from the decoder's configuration. Throws RecognitionError.
    CepstralMeanStart(cmd_ln_s* config, int voicedFrames, int maxFrames);
    ~CepstralMeanStart();
    CepstralMeanStart(const CepstralMeanStart&) = delete;
    CepstralMeanStart& operator=(const CepstralMeanStart&) = delete;

    void reset();
    // Returns whether the mean is settled.
    bool feed(std::span<const std::int16_t> samples);
    bool isSettled() const { return m_settled; }
    // The mean of the frames seen until it settled; empty when no frame was seen.
    std::vector<float> mean() const;

private:
    void take(const float* frame);

    fe_s* m_frontEnd = nullptr;
    int m_width = 0;
    int m_voicedFrames;
    int m_maxFrames;
    std::vector<double> m_sum;
    std::vector<float> m_buffer; // frames handed out by the front end, row after row
    std::vector<float*> m_rows;
    int m_frames = 0;
    int m_voiced = 0;
    float m_quietest = 0;
    bool m_settled = false;
};

} // namespace tovik
