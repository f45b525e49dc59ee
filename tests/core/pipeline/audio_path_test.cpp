#include "core/pipeline/audio_file.h"
#include "core/pipeline/float_ring.h"
#include "core/pipeline/resampler.h"
#include "core/pipeline/wav_reader.h"

#include "core/audio/pcm.h"
#include "core/concurrency/virtual_clock.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tovik {
namespace {

std::vector<float> sine(double hz, double rate, std::size_t count, float amplitude = 0.5f)
{
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = amplitude * float(std::sin(2 * std::numbers::pi * hz * double(i) / rate));
    return out;
}

double rms(std::span<const float> values)
{
    double sum = 0;
    for (float v : values)
        sum += double(v) * v;
    return values.empty() ? 0 : std::sqrt(sum / double(values.size()));
}

TEST(FloatRingTest, OverflowKeepsTheNewestSamples)
{
    FloatRing ring;
    std::vector<float> samples(240001);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(i);
    ring.write(samples.data(), int(samples.size()), 1);
    const auto drained = ring.drain();
    ASSERT_EQ(drained.size(), 240000u);
    EXPECT_EQ(drained.front(), 1.0f);
    EXPECT_EQ(drained.back(), 240000.0f);
    EXPECT_TRUE(ring.drain().empty());
}

TEST(FloatRingTest, StrideTakesTheFirstChannelAndTheFirstWriteIsStamped)
{
    VirtualClock clock(50);
    ScopedClock scoped(clock);
    FloatRing ring(8);
    EXPECT_FALSE(ring.firstWriteUptime());
    ring.write(nullptr, 0, 1);
    EXPECT_EQ(ring.firstWriteUptime(), 50.0);
    const float interleaved[] = {1, -1, 2, -2, 3, -3};
    clock.advance(1);
    ring.write(interleaved, 3, 2);
    EXPECT_EQ(ring.drain(), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(ring.firstWriteUptime(), 50.0); // draining keeps the stamp
    ring.reset();
    EXPECT_FALSE(ring.firstWriteUptime());
}

// Between takes the ring gives its buffer back; the next reset takes a fresh one that
// works as the first did, wrapping included, and nothing written in between survives.
TEST(FloatRingTest, AReleasedRingDropsWritesUntilTheNextReset)
{
    VirtualClock clock(10);
    ScopedClock scoped(clock);
    FloatRing ring(8);
    const float take[] = {1, 2, 3};
    ring.write(take, 3, 1);
    ring.release();
    EXPECT_FALSE(ring.holdsBuffer());
    EXPECT_EQ(ring.count(), 0);
    EXPECT_TRUE(ring.drain().empty());
    ring.write(take, 3, 1); // a late buffer from the device after the stop
    EXPECT_EQ(ring.count(), 0);
    ring.reset();
    EXPECT_TRUE(ring.holdsBuffer());
    EXPECT_FALSE(ring.firstWriteUptime());
    std::vector<float> next(10);
    for (std::size_t i = 0; i < next.size(); ++i)
        next[i] = float(100 + i);
    clock.advance(1);
    ring.write(next.data(), int(next.size()), 1);
    EXPECT_EQ(ring.drain(), (std::vector<float>{102, 103, 104, 105, 106, 107, 108, 109}));
    EXPECT_EQ(ring.firstWriteUptime(), 11.0);
    ring.release();
    ring.release(); // twice is harmless
    ring.reset();
    ring.reset(); // and a reset of a held ring keeps it
    ring.write(take, 3, 1);
    EXPECT_EQ(ring.drain(), (std::vector<float>{1, 2, 3}));
}

TEST(ResamplerTest, ChunksJoinWithoutASeam)
{
    const auto input = sine(1000, 48000, 48000);
    Resampler whole(48000, 16000);
    const auto once = whole.process(input);
    Resampler chunked(48000, 16000);
    std::vector<float> pieces;
    std::size_t first = 0;
    for (std::size_t at = 0; at < input.size(); at += 480) {
        const auto out = chunked.process(std::span(input).subspan(at, 480));
        if (at == 0) {
            first = out.size();
        } else if (at > 4800) {
            EXPECT_EQ(out.size(), 160u);
        }
        pieces.insert(pieces.end(), out.begin(), out.end());
    }
    EXPECT_LT(first, 160u); // the filter holds a few samples back at the start
    ASSERT_EQ(pieces.size(), once.size());
    for (std::size_t i = 0; i < once.size(); ++i)
        ASSERT_NEAR(pieces[i], once[i], 1e-6) << i;
    // A 1 kHz tone keeps its level and shape.
    const auto steady = std::span(once).subspan(1000, 10000);
    EXPECT_NEAR(rms(steady), 0.5 / std::sqrt(2.0), 0.005);
    const auto expected = sine(1000, 16000, once.size() + 200);
    for (std::size_t i = 1000; i < 1100; ++i)
        EXPECT_NEAR(once[i], expected[i], 0.01);
}

TEST(ResamplerTest, RemovesWhatTheOutputCannotHold)
{
    for (double rate : {44100.0, 48000.0}) {
        Resampler resampler(rate, 16000);
        const auto out = resampler.processAll(sine(12000, rate, std::size_t(rate)));
        EXPECT_LT(rms(std::span(out).subspan(500, out.size() - 1000)), 0.5 * 0.01) << rate; // below -40 dB
        EXPECT_EQ(out.size(), 16000u);
    }
    Resampler up(8000, 16000);
    const auto out = up.processAll(sine(500, 8000, 8000));
    EXPECT_EQ(out.size(), 16000u);
    EXPECT_NEAR(rms(std::span(out).subspan(500, 15000)), 0.5 / std::sqrt(2.0), 0.01);
}

QByteArray wavFile(int rate, int channels, int bits, const std::vector<float>& interleaved, quint16 format = 1)
{
    QByteArray data;
    for (float v : interleaved) {
        if (format == 3) {
            float f = v;
            data.append(reinterpret_cast<const char*>(&f), 4);
        } else if (bits == 16) {
            const qint16 s = qint16(std::lround(v * 32767));
            data.append(reinterpret_cast<const char*>(&s), 2);
        } else {
            const qint32 s = qint32(std::lround(v * 8388607));
            data.append(char(s & 0xff)).append(char((s >> 8) & 0xff)).append(char((s >> 16) & 0xff));
        }
    }
    QByteArray file("RIFF");
    auto u32 = [](quint32 v) { QByteArray b(4, 0); qToLittleEndian(v, b.data()); return b; };
    auto u16 = [](quint16 v) { QByteArray b(2, 0); qToLittleEndian(v, b.data()); return b; };
    file += u32(quint32(36 + data.size())) + "WAVE" + "fmt " + u32(16) + u16(format) + u16(quint16(channels))
        + u32(quint32(rate)) + u32(quint32(rate * channels * bits / 8)) + u16(quint16(channels * bits / 8))
        + u16(quint16(bits)) + "data" + u32(quint32(data.size())) + data;
    return file;
}

TEST(AudioFileTest, ReadsCommonWavFormsAsSixteenKilohertzMono)
{
    const QString folder = test::testHome();
    struct Case {
        const char* name;
        int rate, channels, bits;
        quint16 format;
        std::size_t frames;
    };
    const Case cases[] = {
        {"16k mono 16-bit", 16000, 1, 16, 1, 16000},
        {"44.1k stereo 16-bit", 44100, 2, 16, 1, 44100},
        {"48k mono 24-bit", 48000, 1, 24, 1, 24000},
        {"22.05k mono float", 22050, 1, 32, 3, 22050},
    };
    for (const Case& c : cases) {
        std::vector<float> interleaved;
        const auto tone = sine(300, c.rate, c.frames, 0.4f);
        for (float v : tone)
            for (int ch = 0; ch < c.channels; ++ch)
                interleaved.push_back(v);
        const QString path = QDir(folder).filePath(QString::fromUtf8(c.name) + QStringLiteral(".wav"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(wavFile(c.rate, c.channels, c.bits, interleaved, c.format));
        out.close();
        const auto samples = AudioFile::loadMono16k(path);
        EXPECT_NEAR(double(samples.size()), double(c.frames) * 16000 / c.rate, 2) << c.name;
        EXPECT_NEAR(rms(std::span(samples).subspan(200, samples.size() - 400)), 0.4 / std::sqrt(2.0), 0.01) << c.name;
    }
    EXPECT_THROW(AudioFile::loadMono16k(QDir(folder).filePath(QStringLiteral("missing.wav"))), AudioFile::ReadError);
    EXPECT_FALSE(WavAudio::parse(QByteArray("RIFF....WAVEjunk")));
}

// The header alone once decided the resampler's memory and time (2 GHz asked for gigabytes,
// 1 Hz ran for minutes): rates no microphone gives are refused before any work.
TEST(AudioFileTest, RefusesRatesNoMicrophoneGives)
{
    const QString folder = test::testHome();
    const struct {
        int rate;
        bool read;
    } cases[] = {{100000000, false}, {11000000, false}, {192001, false}, {7999, false}, {1, false},
                 {8000, true},        {192000, true}};
    for (const auto& c : cases) {
        const QString path = QDir(folder).filePath(QStringLiteral("rate-%1.wav").arg(c.rate));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(wavFile(c.rate, 1, 16, std::vector<float>(4, 0.25f), 1));
        out.close();
        if (c.read)
            EXPECT_LE(AudioFile::loadMono16k(path).size(), 8u) << c.rate;
        else
            EXPECT_THROW(AudioFile::loadMono16k(path), AudioFile::ReadError) << c.rate;
    }
}

} // namespace
} // namespace tovik
