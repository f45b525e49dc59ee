#include "core/providers/cepstral_mean_start.h"

#include "core/providers/speech_recognizer.h"

#include <algorithm>
#include <type_traits>

#include <pocketsphinx.h>
#include <sphinxbase/fe.h>

namespace tovik {

namespace {

static_assert(std::is_same_v<mfcc_t, float>, "cepstra are read as floats");

// The first cepstral coefficient follows the frame's log energy: about 4.4 dB per unit.
constexpr float voicedAboveQuietest = 2.5f;
constexpr int framesPerCall = 32;

} // namespace

CepstralMeanStart::CepstralMeanStart(cmd_ln_s* config, int voicedFrames, int maxFrames)
    : m_voicedFrames(voicedFrames)
    , m_maxFrames(maxFrames)
{
    m_frontEnd = fe_init_auto_r(config);
    if (!m_frontEnd)
        throw RecognitionError({QStringLiteral("pocketsphinx"), 3, QStringLiteral("The speech front end could not start")});
    m_width = fe_get_output_size(m_frontEnd);
    m_buffer.assign(std::size_t(framesPerCall * m_width), 0.0f);
    for (int row = 0; row < framesPerCall; ++row)
        m_rows.push_back(m_buffer.data() + std::ptrdiff_t(row * m_width));
    reset();
}

CepstralMeanStart::~CepstralMeanStart()
{
    fe_free(m_frontEnd);
}

void CepstralMeanStart::reset()
{
    // A new stream forgets the noise floor of the last take, so that a take's mean depends
    // on the take alone.
    fe_start_stream(m_frontEnd);
    fe_start_utt(m_frontEnd);
    m_sum.assign(std::size_t(m_width), 0.0);
    m_frames = 0;
    m_voiced = 0;
    m_quietest = 0;
    m_settled = false;
}

bool CepstralMeanStart::feed(std::span<const std::int16_t> samples)
{
    const std::int16_t* next = samples.data();
    std::size_t left = samples.size();
    while (left > 0 && !m_settled) {
        int32 frames = framesPerCall;
        const std::size_t before = left;
        fe_process_frames(m_frontEnd, &next, &left, m_rows.data(), &frames, nullptr);
        for (int32 i = 0; i < frames && !m_settled; ++i)
            take(m_rows[std::size_t(i)]);
        if (frames == 0 && left == before)
            break; // less than a frame: the front end keeps it for the next call
    }
    return m_settled;
}

void CepstralMeanStart::take(const float* frame)
{
    m_quietest = m_frames == 0 ? frame[0] : std::min(m_quietest, frame[0]);
    for (int j = 0; j < m_width; ++j)
        m_sum[std::size_t(j)] += frame[j];
    ++m_frames;
    if (frame[0] > m_quietest + voicedAboveQuietest)
        ++m_voiced;
    m_settled = m_voiced >= m_voicedFrames || m_frames >= m_maxFrames;
}

std::vector<float> CepstralMeanStart::mean() const
{
    if (m_frames == 0)
        return {};
    std::vector<float> mean(m_sum.size());
    std::transform(m_sum.begin(), m_sum.end(), mean.begin(), [this](double sum) { return float(sum / m_frames); });
    return mean;
}

} // namespace tovik
