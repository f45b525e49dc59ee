#include "core/audio/pcm.h"
#include "core/whisper/log_mel.h"
#include "core/whisper/real_fft.h"
#include "core/whisper/whisper_error.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <stdexcept>

using namespace tovik;
using namespace tovik::whisper;

namespace {

QJsonObject melJsonFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Deterministic noise in -1...1.
std::vector<float> melNoise(std::size_t count, std::uint32_t seed = 1)
{
    std::vector<float> samples(count);
    for (float& sample : samples) {
        seed = seed * 1664525u + 1013904223u;
        sample = float(seed >> 8) / float(1u << 23) - 1.0f;
    }
    return samples;
}

// The reference's steps written out plainly: the samples padded to 30 s, reflected at both
// ends, each frame's DFT summed directly, then the mel bands, the log and the floor.
LogMelSpectrogram directLogMel(std::span<const float> samples, int mels)
{
    std::vector<double> padded(windowSamples + fftLength, 0.0);
    const std::size_t kept = std::min<std::size_t>(samples.size(), windowSamples);
    for (std::size_t i = 0; i < kept; ++i)
        padded[fftLength / 2 + i] = samples[i];
    for (int i = 1; i <= fftLength / 2; ++i) {
        padded[fftLength / 2 - i] = padded[fftLength / 2 + i];
        padded[fftLength / 2 + windowSamples - 1 + i] = padded[fftLength / 2 + windowSamples - 1 - i];
    }
    const int bins = fftLength / 2 + 1;
    const std::vector<float>& filters = melFilters(mels);
    std::vector<double> logs(std::size_t(mels) * windowFrames, -10.0);
    std::vector<double> frame(fftLength), power(bins);
    std::vector<std::complex<double>> turns;
    for (int i = 0; i < fftLength; ++i)
        turns.push_back(std::polar(1.0, -2 * std::numbers::pi * i / fftLength));
    for (int t = 0; t < windowFrames; ++t) {
        bool silent = true;
        for (int i = 0; i < fftLength; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / fftLength);
            frame[i] = hann * padded[std::size_t(t) * hopLength + i];
            silent = silent && frame[i] == 0;
        }
        if (silent)
            continue;
        for (int k = 0; k < bins; ++k) {
            std::complex<double> sum;
            for (int i = 0; i < fftLength; ++i)
                sum += frame[i] * turns[std::size_t(k * i % fftLength)];
            power[k] = std::norm(sum);
        }
        for (int m = 0; m < mels; ++m) {
            double energy = 0;
            for (int k = 0; k < bins; ++k)
                energy += filters[std::size_t(m) * bins + k] * power[k];
            logs[std::size_t(m) * windowFrames + t] = std::log10(std::max(energy, 1e-10));
        }
    }
    const double floor = *std::max_element(logs.begin(), logs.end()) - 8;
    LogMelSpectrogram result{mels, windowFrames, {}};
    for (double value : logs)
        result.values.push_back(float((std::max(value, floor) + 4) / 4));
    return result;
}

double largestDifference(const LogMelSpectrogram& a, const LogMelSpectrogram& b)
{
    double largest = 0;
    for (std::size_t i = 0; i < a.values.size(); ++i)
        largest = std::max(largest, double(std::abs(a.values[i] - b.values[i])));
    return largest;
}

} // namespace

TEST(RealFft, MatchesTheDirectSumForEverySizeItFactors)
{
    // 400 is the log-mel's; the others run each radix alone and in other orders.
    for (int size : {400, 2, 4, 8, 10, 16, 50, 64, 250, 320, 1000}) {
        SCOPED_TRACE(size);
        const RealFft fft(size);
        ASSERT_EQ(fft.bins(), size / 2 + 1);
        const auto bins = std::size_t(fft.bins());
        const std::vector<float> noise = melNoise(std::size_t(size), std::uint32_t(size));
        const std::vector<float> otherNoise = melNoise(std::size_t(size), std::uint32_t(size) + 99);
        const std::vector<double> input(noise.begin(), noise.end()), other(otherNoise.begin(), otherNoise.end());
        std::vector<std::complex<double>> spectrum(bins);
        std::vector<double> power(bins), pairedPower(bins), otherPower(bins);
        RealFft::Workspace work = fft.workspace();
        fft.transform(input, spectrum, work);
        fft.power(input, power, work);
        // Two sequences at once keep apart.
        fft.power(input, other, pairedPower, otherPower, work);
        const auto direct = [&](const std::vector<double>& x, int k) {
            std::complex<double> sum;
            for (int t = 0; t < size; ++t)
                sum += x[t] * std::polar(1.0, -2 * std::numbers::pi * double(k) * t / size);
            return sum;
        };
        for (int k = 0; k < fft.bins(); ++k) {
            const std::complex<double> expected = direct(input, k);
            EXPECT_NEAR(spectrum[k].real(), expected.real(), 1e-9 * size) << "bin " << k;
            EXPECT_NEAR(spectrum[k].imag(), expected.imag(), 1e-9 * size) << "bin " << k;
            EXPECT_NEAR(power[k], std::norm(expected), 1e-8 * size * size) << "bin " << k;
            EXPECT_NEAR(pairedPower[k], std::norm(expected), 1e-8 * size * size) << "bin " << k;
            EXPECT_NEAR(otherPower[k], std::norm(direct(other, k)), 1e-8 * size * size) << "bin " << k;
        }
    }
}

TEST(RealFft, RefusesSizesAndBuffersItCannotServe)
{
    for (int size : {0, 1, 7, 14, 402})
        EXPECT_THROW(RealFft{size}, std::invalid_argument) << size;
    const RealFft fft(400);
    RealFft::Workspace work = fft.workspace();
    std::vector<double> shortInput(399), power(201), shortPower(200);
    EXPECT_THROW(fft.power(shortInput, power, work), std::invalid_argument);
    std::vector<double> input(400);
    EXPECT_THROW(fft.power(input, shortPower, work), std::invalid_argument);
    EXPECT_THROW(fft.power(input, shortInput, power, power, work), std::invalid_argument);
    RealFft::Workspace none;
    EXPECT_THROW(fft.power(input, power, none), std::invalid_argument);
}

TEST(LogMel, FollowsTheReferenceStepsAtBothEndsOfTheWindow)
{
    // Audio that ends inside a frame, audio that fills the window (the last frames reflect
    // it), audio longer than the window (cut at 30 s), and bursts far apart: every frame
    // is compared, the silent ones included.
    std::vector<float> bursts(windowSamples, 0.0f);
    const std::vector<float> burst = melNoise(900, 7);
    std::copy(burst.begin(), burst.end(), bursts.begin());
    std::copy(burst.begin(), burst.end(), bursts.end() - 900);
    // Past the window's end only the cut matters: audio from 29.9 s to 30.3 s.
    std::vector<float> pastTheEnd(windowSamples - 1600, 0.0f);
    const std::vector<float> tail = melNoise(8000, 11);
    pastTheEnd.insert(pastTheEnd.end(), tail.begin(), tail.end());
    // Quiet enough to sit under the floor the loud second sets.
    std::vector<float> quietThenLoud = melNoise(32000, 3);
    for (std::size_t i = 0; i < 16000; ++i)
        quietThenLoud[i] *= 1e-5f;
    const struct {
        const char* name;
        std::vector<float> samples;
    } cases[] = {
        {"one sample", {0.5f}},
        {"a frame and a bit", melNoise(401)},
        {"an odd number of frames", melNoise(500)},
        {"ends between hops", melNoise(16000 + 77)},
        {"bursts at both ends of 30 s", bursts},
        {"longer than the window", pastTheEnd},
        {"quiet, then loud", quietThenLoud},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LogMelSpectrogram ours = logMel(c.samples);
        ASSERT_EQ(ours.mels, 80);
        ASSERT_EQ(ours.frames, windowFrames);
        ASSERT_EQ(ours.values.size(), std::size_t(80) * windowFrames);
        EXPECT_LE(largestDifference(ours, directLogMel(c.samples, 80)), 1e-5);
    }
}

TEST(LogMel, GivesSilenceTheReferenceValue)
{
    // log10(1e-10) = -10, and with nothing louder the floor is below it: (-10 + 4) / 4.
    for (const std::vector<float>& samples : {std::vector<float>{}, std::vector<float>(48000, 0.0f)}) {
        const LogMelSpectrogram mel = logMel(samples);
        ASSERT_EQ(mel.values.size(), std::size_t(80) * windowFrames);
        for (float value : mel.values)
            ASSERT_EQ(value, -1.5f);
    }
}

TEST(LogMel, CutsFramesButKeepsTheWholeWindowsFloor)
{
    // A quiet start and a loud end: the first frames' floor comes from the loud part.
    std::vector<float> samples = melNoise(windowSamples / 2, 5);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] *= i < 8000 ? 1e-6f : 1.0f;
    const LogMelSpectrogram full = logMel(samples);
    const LogMelSpectrogram cut = logMel(samples, 80, 40);
    ASSERT_EQ(cut.frames, 40);
    ASSERT_EQ(cut.values.size(), std::size_t(80) * 40);
    for (int m = 0; m < 80; ++m)
        for (int t = 0; t < 40; ++t)
            ASSERT_EQ(cut.at(m, t), full.at(m, t)) << m << ", " << t;
    EXPECT_EQ(logMel(samples, 80, 0).values.size(), 0u);
}

TEST(LogMel, BuildsBanksForOtherBandCountsAndRefusesNonsense)
{
    const std::vector<float> samples = melNoise(32000);
    const LogMelSpectrogram wide = logMel(samples, 128);
    EXPECT_EQ(wide.mels, 128);
    EXPECT_LE(largestDifference(wide, directLogMel(samples, 128)), 1e-5);
    // Every band of the bank covers at least one bin.
    const std::vector<float>& filters = melFilters(128);
    ASSERT_EQ(filters.size(), std::size_t(128) * 201);
    for (int m = 0; m < 128; ++m)
        EXPECT_GT(*std::max_element(filters.begin() + m * 201, filters.begin() + (m + 1) * 201), 0.0f) << m;
    EXPECT_THROW(melFilters(0), WhisperError);
    EXPECT_THROW(logMel(samples, -3), WhisperError);
}

TEST(LogMel, MatchesTheReferenceOnTheClips)
{
    const QString source = qEnvironmentVariable("TOVIK_TEST_SOURCE_DIR");
    ASSERT_FALSE(source.isEmpty()) << "TOVIK_TEST_SOURCE_DIR names the source folder (ctest sets it)";
    const QDir whisper(source + QStringLiteral("/tests/core/whisper"));
    const QStringList goldenFiles = QDir(whisper.filePath(QStringLiteral("golden")))
                                        .entryList({QStringLiteral("whisper-*.json")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(goldenFiles.isEmpty());
    QSet<QString> checked;
    for (const QString& name : goldenFiles) {
        const QJsonObject golden = melJsonFile(whisper.filePath(QStringLiteral("golden/") + name));
        const QJsonArray positions = golden.value(QStringLiteral("mel_positions")).toArray();
        ASSERT_FALSE(positions.isEmpty()) << name.toStdString();
        for (const QJsonValue& clipValue : golden.value(QStringLiteral("clips")).toArray()) {
            const QJsonObject clip = clipValue.toObject();
            const QString file = clip.value(QStringLiteral("file")).toString();
            if (checked.contains(file))
                continue; // the mel does not depend on the checkpoint
            checked.insert(file);
            SCOPED_TRACE(file.toStdString());
            QFile wav(whisper.filePath(QStringLiteral("clips/") + file));
            ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
            const auto decoded = PCM::pcmFromWAV(wav.readAll());
            ASSERT_TRUE(decoded);
            ASSERT_EQ(decoded->sampleRate, sampleRate);
            const std::vector<float> samples = PCM::floats(decoded->pcm);
            ASSERT_EQ(qint64(samples.size()), clip.value(QStringLiteral("samples")).toInteger());

            const LogMelSpectrogram mel = logMel(samples);
            const QJsonObject expected = clip.value(QStringLiteral("mel")).toObject();
            const QJsonArray values = expected.value(QStringLiteral("values")).toArray();
            ASSERT_EQ(values.size(), positions.size());
            for (qsizetype i = 0; i < positions.size(); ++i) {
                const QJsonArray at = positions[i].toArray();
                EXPECT_NEAR(mel.at(at[0].toInt(), at[1].toInt()), values[i].toDouble(), 1e-4)
                    << "mel " << at[0].toInt() << ", frame " << at[1].toInt();
            }
            const auto [low, high] = std::minmax_element(mel.values.begin(), mel.values.end());
            EXPECT_NEAR(*low, expected.value(QStringLiteral("min")).toDouble(), 1e-4);
            EXPECT_NEAR(*high, expected.value(QStringLiteral("max")).toDouble(), 1e-4);
            double sum = 0;
            for (float value : mel.values)
                sum += value;
            EXPECT_NEAR(sum / double(mel.values.size()), expected.value(QStringLiteral("mean")).toDouble(), 1e-5);
        }
    }
    EXPECT_GE(checked.size(), 20);
}

TEST(LogMel, FiltersMatchTheCheckpointsOwn)
{
    const QString folder = qEnvironmentVariable("TOVIK_TEST_WHISPER_MODEL");
    if (folder.isEmpty())
        GTEST_SKIP() << "TOVIK_TEST_WHISPER_MODEL names no model folder";
    const QJsonObject config = melJsonFile(folder + QStringLiteral("/preprocessor_config.json"));
    const QJsonArray rows = config.value(QStringLiteral("mel_filters")).toArray();
    ASSERT_FALSE(rows.isEmpty()) << "no mel_filters in " << folder.toStdString();
    const int mels = config.value(QStringLiteral("feature_size")).toInt();
    ASSERT_EQ(rows.size(), mels);
    const std::vector<float>& ours = melFilters(mels);
    for (int m = 0; m < mels; ++m) {
        const QJsonArray row = rows[m].toArray();
        ASSERT_EQ(row.size(), fftLength / 2 + 1);
        for (int k = 0; k < row.size(); ++k)
            ASSERT_NEAR(ours[std::size_t(m) * row.size() + k], row[k].toDouble(), 1e-6) << m << ", " << k;
    }
}
