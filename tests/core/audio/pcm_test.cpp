#include <gtest/gtest.h>

#include <QtEndian>
#include <cmath>

#include "core/audio/pcm.h"

using namespace tovik;

namespace {

std::uint32_t u32(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + at);
}

QByteArray chunk(const char* id, const QByteArray& body, std::uint32_t declared)
{
    QByteArray out(id, 4);
    char size[4];
    qToLittleEndian(declared, size);
    out.append(size, 4);
    out.append(body);
    return out;
}

QByteArray chunk(const char* id, const QByteArray& body)
{
    return chunk(id, body, std::uint32_t(body.size()));
}

QByteArray fmtBody(std::uint32_t rate)
{
    QByteArray body = PCM::wav({}, int(rate)).mid(20, 16);
    return body;
}

} // namespace

TEST(PCMWav, HeaderFieldsAndNoPadByte)
{
    const auto empty = PCM::wav({}, 16000);
    ASSERT_EQ(empty.size(), 44);
    EXPECT_TRUE(empty.startsWith("RIFF"));
    EXPECT_EQ(empty.mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_EQ(u32(empty, 4), 36u);
    EXPECT_EQ(u32(empty, 16), 16u);
    EXPECT_EQ(u32(empty, 24), 16000u);
    EXPECT_EQ(u32(empty, 28), 32000u);
    EXPECT_EQ(qFromLittleEndian<std::uint16_t>(empty.constData() + 22), 1);
    EXPECT_EQ(qFromLittleEndian<std::uint16_t>(empty.constData() + 34), 16);
    EXPECT_EQ(empty.mid(36, 4), QByteArray("data"));
    EXPECT_EQ(u32(empty, 40), 0u);

    const auto odd = PCM::wav(QByteArray("abc"), 16000);
    EXPECT_EQ(odd.size(), 47);
    EXPECT_EQ(u32(odd, 4), 39u);
    EXPECT_EQ(u32(odd, 40), 3u);
    EXPECT_TRUE(PCM::wav({}, -1).isEmpty());
}

TEST(PCMWav, ReadsBackWhatItWrites)
{
    const QByteArray pcm("\x01\x02\x03\x04\xff\x7f", 6);
    EXPECT_EQ(PCM::pcmFromWAV(PCM::wav(pcm, 22050)), (PCM::Decoded{pcm, 22050}));
}

TEST(PCMWav, ReaderCases)
{
    const QByteArray riff = QByteArray("RIFF\0\0\0\0WAVE", 12);
    const QByteArray samples("\x10\x00\x20\x00", 4);
    struct Case {
        const char* name;
        QByteArray file;
        std::optional<PCM::Decoded> expected;
    };
    const Case cases[] = {
        {"43 bytes", PCM::wav(QByteArray(), 16000).left(43), std::nullopt},
        {"not RIFF", QByteArray("RIFX") + PCM::wav(samples, 16000).mid(4), std::nullopt},
        {"no data chunk", riff + chunk("fmt ", fmtBody(8000)) + chunk("LIST", QByteArray(12, 'x')), std::nullopt},
        {"odd unknown chunk padded", riff + chunk("LIST", QByteArray(5, 'x')) + QByteArray(1, '\0')
                                         + chunk("fmt ", fmtBody(8000)) + chunk("data", samples),
         PCM::Decoded{samples, 8000}},
        {"declared size past the end", riff + chunk("fmt ", fmtBody(8000)) + chunk("data", QByteArray(10, 'y'), 1000),
         PCM::Decoded{QByteArray(10, 'y'), 8000}},
        {"data before fmt", riff + chunk("data", samples) + chunk("fmt ", fmtBody(8000)),
         PCM::Decoded{samples, 16000}},
        {"fmt cut short", riff + chunk("fmt ", QByteArray(4, 'z'), 16) + QByteArray(20, '\0'), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PCM::pcmFromWAV(c.file), c.expected) << c.name;
}

TEST(PCMConvert, SamplesFloatsAndDuration)
{
    EXPECT_EQ(PCM::samples(QByteArray("\x01\x00\xff\xff\x05", 5)), (std::vector<std::int16_t>{1, -1}));
    EXPECT_TRUE(PCM::samples(QByteArray(1, 'x')).empty());
    EXPECT_EQ(PCM::floats(QByteArray("\x00\x80\xff\x7f", 4)), (std::vector<float>{-1.0f, 0.999969482421875f}));
    EXPECT_EQ(PCM::duration(QByteArray(32001, '\0'), 16000), 1.0);

    const std::vector<float> in{1.0f, 1.5f, NAN, -1.0f, -2.0f, 0.5f, -0.5f, 0.25f};
    EXPECT_EQ(PCM::samples(PCM::dataFromFloats(in)),
              (std::vector<std::int16_t>{32767, 32767, 32767, -32767, -32767, 16384, -16384, 8192}));
    // The two scales differ, so full scale does not survive a round trip.
    EXPECT_EQ(PCM::samples(PCM::dataFromFloats(PCM::floats(QByteArray("\xff\x7f\x00\x80", 4)))),
              (std::vector<std::int16_t>{32766, -32767}));
}

TEST(PCMLevel, RmsInDecibelsWithAFloor)
{
    const std::vector<float> none;
    EXPECT_EQ(PCM::rmsDB(none), -100.0f);
    EXPECT_EQ(PCM::rmsDB(std::vector<float>(10, 0.0f)), -100.0f);
    EXPECT_EQ(PCM::rmsDB(std::vector<float>{0.000001f}), -100.0f);
    EXPECT_EQ(PCM::rmsDB(std::vector<float>{1.0f, -1.0f}), 0.0f);
    EXPECT_NEAR(PCM::rmsDB(std::vector<float>{0.001f, 0.001f}), -60.0f, 1e-4);
}
