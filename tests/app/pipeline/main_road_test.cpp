// The main road end to end, with no display and no microphone: fake key events press and
// release the trigger, a recording from Debian's pocketsphinx test data is played as the
// microphone (at 48 kHz in stereo, so that the capture converts it), the on-device engine
// transcribes it, cleanup falls back to local rules, the fake inserter receives the text
// and the history stores the dictation.

#include "controller_fixture.h"

#include "core/audio/pcm.h"
#include "core/pipeline/resampler.h"
#include "core/providers/apple_speech_provider.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

const QString clip = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-0880.wav");

// The recording as a 48 kHz stereo device would deliver it.
std::vector<float> asStereo48k(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const auto decoded = PCM::pcmFromWAV(file.readAll());
    const std::vector<float> mono = PCM::floats(decoded ? decoded->pcm : QByteArray());
    Resampler up(16000, 48000);
    std::vector<float> upsampled = up.processAll(mono);
    std::vector<float> stereo;
    for (float v : upsampled) {
        stereo.push_back(v);
        stereo.push_back(v * 0.5f);
    }
    // Half a second of room noise before and after, as a real take has.
    std::vector<float> padded(48000 * 2 / 2, 0.0f);
    padded.insert(padded.end(), stereo.begin(), stereo.end());
    padded.insert(padded.end(), 48000, 0.0f);
    return padded;
}

TEST(MainRoadTest, OnDeviceDictationIsTypedStoredAndLogged)
{
    if (!QFile::exists(clip) || !AppleSpeechProvider::isAvailable())
        GTEST_SKIP() << "pocketsphinx test data or model missing";
    ControllerFixture f(ControllerFixture::RealTime{}, [](ControllerFixture& f) {
        Providers::detail::resetSTT();
        Providers::registerSTT(QStringLiteral("apple/speech"), QStringLiteral("Apple speech"),
                               [] { return std::make_shared<AppleSpeechProvider>(QStringLiteral("en-US")); });
        f.microphone->setFormat({48000, 2, true});
    });
    QStringList typed;
    f.poster.setOnPost([&](const platform::KeyStroke&) { typed.append(f.clipboard.plainText().value_or(QString())); });
    int saved = 0;
    QObject observer;
    QObject::connect(&AppNotifications::shared(), &AppNotifications::posted, &observer, [&](const QString&) { ++saved; });

    f.press(true);
    f.microphone->deliver(asStereo48k(clip), 480);
    f.advance(0.3);
    f.press(false);
    ASSERT_TRUE(f.until([&] { return saved > 0; }));

    ASSERT_EQ(typed.size(), 1) << f.log().toStdString();
    // "He was not an ill disposed young man": how well the rest is heard is the benchmark's to say.
    EXPECT_TRUE(typed.first().startsWith(QStringLiteral("He was not"))) << typed.first().toStdString();
    EXPECT_TRUE(typed.first().front().isUpper());
    const auto records = f.store->all();
    ASSERT_EQ(records.size(), 1);
    const DictationRecord& record = records.first();
    EXPECT_EQ(record.sttProvider, QStringLiteral("apple"));
    EXPECT_EQ(record.insertionMode, QStringLiteral("pasted"));
    EXPECT_EQ(record.insertedText, typed.first());
    EXPECT_NE(record.cleanupPath, QStringLiteral("llm")); // no model can be reached: local rules
    EXPECT_TRUE(record.voice());
    EXPECT_TRUE(f.log().contains(QStringLiteral("Dictation: ")));
}

} // namespace
} // namespace tovik::test
