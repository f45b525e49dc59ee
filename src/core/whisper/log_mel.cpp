#include "core/whisper/log_mel.h"

#include "core/whisper/real_fft.h"
#include "core/whisper/whisper_error.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>

namespace tovik::whisper {

namespace {

constexpr int spectrumBins = fftLength / 2 + 1;
constexpr int framePad = fftLength / 2;
// The most mel bands a checkpoint may ask for (they use 80 or 128).
constexpr int maxMels = 256;
// log10 of the floor the reference puts under the mel energies (1e-10): the value of a
// frame of silence, and the least any value can be.
constexpr float silenceEnergy = 1e-10f;
constexpr float silenceLog = -10.0f;
constexpr float dynamicRange = 8.0f;
constexpr float log10OfE = 0.43429448190325183f;

// The Slaney mel scale: linear below 1 kHz, logarithmic above.
constexpr double slaneyLogStep = 0.06875177742094912; // ln(6.4) / 27
double slaneyMel(double hz)
{
    return hz < 1000 ? 3 * hz / 200 : 15 + std::log(hz / 1000) / slaneyLogStep;
}
double slaneyHz(double mel)
{
    return mel < 15 ? 200 * mel / 3 : 1000 * std::exp(slaneyLogStep * (mel - 15));
}

// A filter bank and, for each band, the bins where its triangle is not zero.
struct MelBank {
    std::vector<float> dense;
    std::vector<int> first, end;
};

MelBank makeMelBank(int mels)
{
    // mels + 2 points evenly spaced in mel from 0 Hz to the Nyquist frequency; band i is
    // the triangle over points i, i+1, i+2, scaled to unit area (2 / its width in Hz).
    const double top = slaneyMel(sampleRate / 2.0);
    std::vector<double> hz(mels + 2);
    for (int i = 0; i < mels + 2; ++i)
        hz[i] = slaneyHz(top * i / (mels + 1));
    MelBank bank;
    bank.dense.assign(static_cast<std::size_t>(mels) * spectrumBins, 0.0f);
    for (int i = 0; i < mels; ++i) {
        const double area = 2 / (hz[i + 2] - hz[i]);
        int first = spectrumBins, end = 0;
        for (int k = 0; k < spectrumBins; ++k) {
            const double f = double(k) * sampleRate / fftLength;
            const double rising = (f - hz[i]) / (hz[i + 1] - hz[i]);
            const double falling = (hz[i + 2] - f) / (hz[i + 2] - hz[i + 1]);
            const double weight = std::max(0.0, std::min(rising, falling)) * area;
            bank.dense[static_cast<std::size_t>(i) * spectrumBins + k] = float(weight);
            if (weight > 0) {
                first = std::min(first, k);
                end = k + 1;
            }
        }
        bank.first.push_back(std::min(first, end));
        bank.end.push_back(end);
    }
    return bank;
}

const MelBank& melBank(int mels)
{
    if (mels < 1 || mels > maxMels)
        throw WhisperError(QStringLiteral("The speech model asks for %1 mel bands; the engine computes 1 to %2.")
                               .arg(mels)
                               .arg(maxMels));
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<const MelBank>> banks;
    const std::lock_guard lock(mutex);
    auto& bank = banks[mels];
    if (!bank)
        bank = std::make_unique<const MelBank>(makeMelBank(mels));
    return *bank;
}

const std::vector<double>& hannWindow()
{
    // Periodic: the window of a 401-point Hann without its last point.
    static const std::vector<double> window = [] {
        std::vector<double> w(fftLength);
        for (int i = 0; i < fftLength; ++i)
            w[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / fftLength);
        return w;
    }();
    return window;
}

// The window's samples around frame t: the audio, zeros up to 30 s, and each end of the
// 30 s mirrored (without repeating the edge sample) to centre the first and last frames.
void windowedFrame(std::span<const float> audio, int t, std::span<double> out)
{
    const auto& window = hannWindow();
    const long start = long(t) * hopLength - framePad;
    const auto n = long(audio.size());
    if (start >= 0 && start + fftLength <= n) {
        for (int i = 0; i < fftLength; ++i)
            out[i] = window[i] * audio[start + i];
        return;
    }
    for (int i = 0; i < fftLength; ++i) {
        long at = start + i;
        if (at < 0)
            at = -at;
        else if (at >= windowSamples)
            at = 2L * (windowSamples - 1) - at;
        out[i] = at < n ? window[i] * audio[at] : 0.0;
    }
}

} // namespace

const std::vector<float>& melFilters(int mels)
{
    return melBank(mels).dense;
}

LogMelSpectrogram logMel(std::span<const float> samples, int mels, int frames)
{
    const MelBank& bank = melBank(mels);
    frames = std::clamp(frames, 0, windowFrames);
    const std::span<const float> audio = samples.first(std::min<std::size_t>(samples.size(), windowSamples));
    // Frame t spans samples [160t - 200, 160t + 200): it touches the audio while
    // 160t - 200 < n. The frames past those see only zeros, whose log is the silence floor;
    // they can never be the window's maximum, so they need no transform.
    const auto n = long(audio.size());
    const int touching = n == 0 ? 0 : int(std::min<long>(windowFrames, (n + framePad + hopLength - 1) / hopLength));

    LogMelSpectrogram result;
    result.mels = mels;
    result.frames = frames;
    result.values.assign(static_cast<std::size_t>(mels) * frames, silenceLog);

    static const RealFft fft(fftLength);
    RealFft::Workspace work = fft.workspace();
    std::vector<double> frame(fftLength), nextFrame(fftLength), power(spectrumBins), nextPower(spectrumBins);
    float maximum = silenceLog;
    const auto addFrame = [&](int t, const std::vector<double>& framePower) {
        for (int m = 0; m < mels; ++m) {
            const float* weights = bank.dense.data() + static_cast<std::size_t>(m) * spectrumBins;
            double energy = 0;
            for (int k = bank.first[m]; k < bank.end[m]; ++k)
                energy += weights[k] * framePower[k];
            // log10 as a scaled natural log in single precision (cheaper than log10f): its
            // rounding is far below that of the reference's own single-precision transform.
            const float value = energy > silenceEnergy ? std::log(float(energy)) * log10OfE : silenceLog;
            maximum = std::max(maximum, value);
            if (t < frames)
                result.values[static_cast<std::size_t>(m) * frames + t] = value;
        }
    };
    // Every touching frame is transformed, even past `frames`: the floor depends on the
    // maximum of the whole window. Frames go through the transform two at a time.
    for (int t = 0; t < touching; t += 2) {
        const bool two = t + 1 < touching;
        windowedFrame(audio, t, frame);
        if (two)
            windowedFrame(audio, t + 1, nextFrame);
        fft.power(frame, two ? nextFrame : frame, power, nextPower, work);
        addFrame(t, power);
        if (two)
            addFrame(t + 1, nextPower);
    }
    const float floor = maximum - dynamicRange;
    for (float& value : result.values)
        value = (std::max(value, floor) + 4) / 4;
    return result;
}

} // namespace tovik::whisper
