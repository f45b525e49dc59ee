// Where the on-device engine finds the first speech of a take, on synthetic takes, and what
// digital silence at a take's start (a microphone stream starting) does to the words of
// recorded speech from Debian's pocketsphinx test data (skipped where it is not installed).

#include <gtest/gtest.h>

#include "core/audio/pcm.h"
#include "core/providers/apple_speech_provider.h"
#include "core/providers/librivox_recording.h"
#include "core/providers/pocketsphinx_decoder.h"
#include "core/providers/pocketsphinx_recognizer.h"
#include "core/providers/speech_onset.h"

#include <cmath>
#include <numbers>
#include <random>

using namespace tovik;

namespace {

struct Stretch {
    double seconds;
    double dBFS; // -100: digital silence
    bool tone;   // a 200 Hz tone, else noise
};

std::vector<std::int16_t> take(const std::vector<Stretch>& stretches)
{
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 1);
    std::vector<std::int16_t> out;
    for (const Stretch& s : stretches) {
        const double amplitude = s.dBFS <= -100 ? 0 : 32768 * std::pow(10, s.dBFS / 20);
        for (int i = 0; i < int(s.seconds * 16000); ++i) {
            const double value = s.tone ? amplitude * std::sqrt(2.0) * std::sin(2 * std::numbers::pi * 200 * i / 16000)
                                        : amplitude * noise(random);
            out.push_back(std::int16_t(std::clamp(std::lround(value), -32768L, 32767L)));
        }
    }
    return out;
}

std::optional<std::size_t> onsetOf(const std::vector<std::int16_t>& samples)
{
    SpeechOnset onset;
    for (std::size_t at = 0; at < samples.size(); at += 160)
        onset.feed(std::span(samples).subspan(at, std::min<std::size_t>(160, samples.size() - at)));
    return onset.onset();
}

} // namespace

TEST(SpeechOnset, TheFirstSpeechIsFoundAboveTheRoomsOwnQuiet)
{
    struct Case {
        const char* name;
        std::vector<Stretch> take;
        std::optional<std::size_t> onset; // in samples; 0 also when it gives up
    };
    const Case cases[] = {
        {"room, then speech", {{0.5, -65, false}, {1.0, -35, true}}, 8000},
        {"digital silence, room, then speech", {{0.1, -100, false}, {0.5, -65, false}, {1.0, -35, true}}, 9600},
        {"a frame partly digital silence, room, then speech", {{313 / 16000.0, -100, false}, {0.5, -55, false}, {1.0, -35, true}}, 8313},
        {"digital silence, then speech", {{0.3, -100, false}, {1.0, -45, true}}, 4800},
        // With no room heard, quiet speech is not told from a room: the take is decoded whole.
        {"digital silence, then quiet speech", {{0.3, -100, false}, {1.0, -55, true}}, std::nullopt},
        {"loud from the start", {{1.0, -30, true}}, 0},
        {"only a quiet room: decoded from its start", {{0.2, -100, false}, {3.2, -70, false}}, 0},
        {"not yet", {{0.2, -100, false}, {1.0, -70, false}}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto found = onsetOf(take(c.take));
        ASSERT_EQ(found.has_value(), c.onset.has_value()) << c.name;
        if (c.onset) {
            EXPECT_NEAR(double(*found), double(*c.onset), 320) << c.name;
        }
    }
}

// A live take whose microphone delivered digital silence before the room's noise is heard
// as the same words as the take without it.
TEST(SpeechOnset, DigitalSilenceBeforeTheRoomAddsNoWord)
{
    const auto speech = test::librivoxRecording("0880");
    if (!AppleSpeechProvider::isAvailable() || speech.empty())
        GTEST_SKIP() << "pocketsphinx model or test data not installed";
    PocketSphinxDecoder decoder(PocketSphinxModel::inFolder(
        PocketSphinxRecognizer::defaultModelFolder() + QStringLiteral("/en-us"), QStringLiteral("en-us")));
    const std::vector<float> mean = decoder.decode(test::librivoxRecording("0870")).mean;
    std::vector<std::int16_t> room = take({{0.5, -55, false}}); // the recordings' own quiet
    room.insert(room.end(), speech.begin(), speech.end());
    std::vector<std::int16_t> late = take({{0.06, -100, false}});
    late.insert(late.end(), room.begin(), room.end());
    const QString plain = decoder.decode(room, mean).text;
    EXPECT_EQ(decoder.decode(late, mean).text, plain);
    EXPECT_TRUE(plain.endsWith(QStringLiteral("young man"))) << plain.toStdString();
}
