#include "core/pipeline/batch_audio.h"

#include "core/audio/pcm.h"
#include "core/pipeline/signals.h"
#include "core/pipeline/vad.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

using namespace signals;

// Two loud phrases with a soft one between them, in pauses long enough to be cut: the
// detector hears the soft phrase as part of a pause.
QByteArray loudSoftLoud()
{
    std::vector<float> samples = silence(9);
    addTone(samples, 0.5, 1.5, 140, 0.3f);
    addTone(samples, 4.0, 5.0, 140, 0.003f);
    addTone(samples, 7.5, 8.5, 140, 0.3f);
    return PCM::dataFromFloats(samples);
}

TEST(BatchAudioTest, TheOnDeviceEngineGetsTheWholeRecordingOthersTheCompactedOne)
{
    const QByteArray recording = loudSoftLoud();
    const QByteArray compacted = VAD::compact(recording, 0.3, 1.5);
    ASSERT_LT(compacted.size(), recording.size() / 2); // the soft phrase is among what is cut

    EXPECT_EQ(BatchAudio::forEngine(recording, QStringLiteral("apple/speech")), recording);
    for (const auto& other : {std::optional(QStringLiteral("openai/gpt-4o-transcribe")), std::optional<QString>()})
        EXPECT_EQ(BatchAudio::forEngine(recording, other), compacted) << other.value_or(QStringLiteral("none")).toStdString();
}

} // namespace
} // namespace tovik
