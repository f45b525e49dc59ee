// Our engine against the transformers reference, on every clip of every golden file whose
// model folder the environment names: f32 on the full window token for token, with the
// encoder's statistics and the first step's best five ids; f16 by its text.
#include "core/whisper/transcriber.h"

#include "reference_clips.h"
#include "support/test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace tovik::whisper {
namespace {

namespace ref = reference;

DecodeResult decodeClip(const WhisperModel& model, const ref::GoldenModel& set, const QJsonObject& clip, Trace* trace)
{
    const std::vector<float> samples = ref::clipSamples(clip.value(QStringLiteral("file")).toString());
    EXPECT_EQ(qint64(samples.size()), clip.value(QStringLiteral("samples")).toInteger());
    DecodeOptions options;
    options.window = DecodeOptions::Window::full;
    options.trace = trace;
    if (set.multilingual())
        options.language = clip.value(QStringLiteral("language")).toString();
    return transcribe(model, samples, options);
}

TEST(WhisperGolden, InF32TheFullWindowGivesTheReferencesTokensEncoderAndFirstStep)
{
    const auto models = ref::availableModels();
    if (models.empty())
        GTEST_SKIP() << "TOVIK_TEST_WHISPER_MODEL(_MULTI) name no model folder with a golden file";
    for (const ref::GoldenModel& set : models) {
        SCOPED_TRACE(set.name().toStdString());
        const auto model = WhisperModel::load({set.folder, {}, Precision::f32});
        for (const QJsonValue& value : set.clips()) {
            const QJsonObject clip = value.toObject();
            SCOPED_TRACE(clip.value(QStringLiteral("file")).toString().toStdString());
            Trace trace;
            const DecodeResult result = decodeClip(*model, set, clip, &trace);
            EXPECT_EQ(result.tokens, ref::ids(clip.value(QStringLiteral("tokens"))));
            EXPECT_EQ(result.encodedFrames, 1500);

            const QJsonObject encoder = clip.value(QStringLiteral("encoder")).toObject();
            const double std = encoder.value(QStringLiteral("std")).toDouble();
            EXPECT_NEAR(trace.encoderMean, encoder.value(QStringLiteral("mean")).toDouble(), 1e-4 * std);
            EXPECT_NEAR(trace.encoderStd, std, 1e-4 * std);
            const QJsonArray first = encoder.value(QStringLiteral("first")).toArray();
            ASSERT_EQ(trace.encoderFirst.size(), std::size_t(first.size()));
            for (qsizetype i = 0; i < first.size(); ++i)
                EXPECT_NEAR(trace.encoderFirst[std::size_t(i)], first[i].toDouble(), 1e-3);

            const QJsonObject step = clip.value(QStringLiteral("first_step")).toObject();
            EXPECT_EQ(trace.firstStepTop, ref::ids(step.value(QStringLiteral("ids"))));
            const QJsonArray logits = step.value(QStringLiteral("logits")).toArray();
            for (qsizetype i = 0; i < logits.size() && std::size_t(i) < trace.firstStepLogits.size(); ++i)
                EXPECT_NEAR(trace.firstStepLogits[std::size_t(i)], logits[i].toDouble(), 1e-3);
        }
    }
}

TEST(WhisperGolden, InF16TheFullWindowGivesTheReferencesTextOnNearlyEveryClip)
{
    const auto models = ref::availableModels();
    if (models.empty())
        GTEST_SKIP() << "TOVIK_TEST_WHISPER_MODEL(_MULTI) name no model folder with a golden file";
    QTemporaryDir converted;
    for (const ref::GoldenModel& set : models) {
        SCOPED_TRACE(set.name().toStdString());
        const auto model = WhisperModel::load({set.folder, converted.path(), Precision::f16});
        int same = 0;
        const QJsonArray clips = set.clips();
        for (const QJsonValue& value : clips) {
            const QJsonObject clip = value.toObject();
            const DecodeResult result = decodeClip(*model, set, clip, nullptr);
            const QString expected = clip.value(QStringLiteral("text")).toString().trimmed();
            if (result.text == expected)
                ++same;
            else
                std::printf("f16 differs on %s: \"%s\" (reference \"%s\")\n",
                            qPrintable(clip.value(QStringLiteral("file")).toString()), qPrintable(result.text),
                            qPrintable(expected));
        }
        EXPECT_GE(same * 100, 95 * clips.size()) << same << " of " << clips.size();
    }
}

} // namespace
} // namespace tovik::whisper
