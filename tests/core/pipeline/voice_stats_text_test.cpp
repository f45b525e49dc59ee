#include "core/pipeline/voice_stats.h"

#include <QJsonDocument>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace tovik {
namespace {

// The reader every stored text used to go through.
std::optional<VoiceStats> general(const QString& text)
{
    const auto document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    return voiceStatsFromJson(document.object());
}

// Equal down to the bits, so a -0 read as 0 shows.
bool same(double a, double b)
{
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}

bool same(const std::optional<double>& a, const std::optional<double>& b)
{
    return a.has_value() == b.has_value() && (!a || same(*a, *b));
}

bool same(const std::optional<VoiceStats>& a, const std::optional<VoiceStats>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    return a->version == b->version && a->source == b->source && same(a->speechSeconds, b->speechSeconds)
        && same(a->startDelay, b->startDelay) && a->pauseCount == b->pauseCount && same(a->pauseSeconds, b->pauseSeconds)
        && same(a->longestPause, b->longestPause) && same(a->loudnessDB, b->loudnessDB)
        && same(a->dynamicRangeDB, b->dynamicRangeDB) && same(a->pitchMedianHz, b->pitchMedianHz)
        && same(a->pitchRangeSemitones, b->pitchRangeSemitones) && a->voicedFrames == b->voicedFrames;
}

QString written(const VoiceStats& stats)
{
    return QString::fromUtf8(QJsonDocument(*toJson(stats)).toJson(QJsonDocument::Compact));
}

// The quick reader may decline, but what it gives is the general reader's answer; the
// combined reader always gives that answer.
void expectAgreement(const QString& text, const char* context)
{
    SCOPED_TRACE(context);
    SCOPED_TRACE(text.toStdString());
    const auto expected = general(text);
    const auto quick = voiceStatsFromCompactText(text);
    if (quick) {
        EXPECT_TRUE(same(quick, expected));
    }
    EXPECT_TRUE(same(voiceStatsFromText(text), expected));
}

TEST(VoiceStatsTextTest, QuickReaderAgreesWithTheGeneralReader)
{
    VoiceStats full;
    full.speechSeconds = 12.345;
    full.startDelay = 0.25;
    full.pauseCount = 3;
    full.pauseSeconds = 1.5;
    full.longestPause = 0.8;
    full.loudnessDB = -23.5;
    full.dynamicRangeDB = 14;
    full.pitchMedianHz = 181.25;
    full.pitchRangeSemitones = 7.5;
    full.voicedFrames = 1234;
    VoiceStats bare;
    bare.source = VoiceStats::Source::words;
    bare.speechSeconds = 3;

    const QString body = QStringLiteral(
        R"("pauseCount":3,"pauseSeconds":1.5,"source":"audio","speechSeconds":2,"startDelay":0.1,"version":1,"voicedFrames":5)");
    const auto with = [&](const char* rest) { return QStringLiteral("{") + QString::fromUtf8(rest) + body + u'}'; };
    const struct {
        QString text;
        bool quick; // the quick reader answers
    } cases[] = {
        {written(full), true},
        {written(bare), true},
        {with(R"("longestPause":0,)"), true},
        {with(R"("longestPause":0,"loudnessDB":-0.0,)"), false}, // read as 0
        {with(R"("longestPause":1e-05,"loudnessDB":1E+2,"pitchMedianHz":9007199254740993,)"), true},
        {with(R"("voicedFrames":1,"longestPause":0,)"), false}, // a key twice
        {with(R"("longestPause":-0,)"), false}, // read as the integer 0
        {with(R"("longestPause":0,"loudnessDB":null,)"), false},
        {with(R"("longestPause":0,"extra":1,)"), false},
        {with(R"("\u006congestPause":0,)"), false},
        {with(R"( "longestPause":0,)"), false},
        {with(R"("longestPause":01,)"), false},
        {with(R"("longestPause":1.,)"), false},
        {with(R"("longestPause":.5,)"), false},
        {with(R"("longestPause":+1,)"), false},
        {with(R"("longestPause":1e400,)"), false},
        {with(R"("longestPause":"0",)"), false},
        {QStringLiteral(R"({"longestPause":0,"pauseCount":1.5,"pauseSeconds":1,"source":"audio","speechSeconds":2,"startDelay":0,"version":1,"voicedFrames":5})"), false},
        {QStringLiteral(R"({"longestPause":0,"pauseCount":2147483648,"pauseSeconds":1,"source":"audio","speechSeconds":2,"startDelay":0,"version":1,"voicedFrames":5})"), false},
        {QStringLiteral(R"({"longestPause":0,"pauseCount":-2147483647,"pauseSeconds":1,"source":"audio","speechSeconds":2,"startDelay":0,"version":1,"voicedFrames":5})"), true},
        {with(R"("longestPause":0,"source":"mic",)"), false},
        {with(R"("longestPause":0,"source":"audio ",)"), false},
        {body, false},
        {QStringLiteral("{") + body + u'}', false}, // no longestPause
        {QStringLiteral("{\"longestPause\":0,") + body + QStringLiteral("}x"), false},
        {QStringLiteral("{\"longestPause\":0,") + body, false},
        {QString(), false},
        {QStringLiteral("{}"), false},
        {QStringLiteral("[]"), false},
        {QStringLiteral("null"), false},
    };
    for (const auto& c : cases) {
        expectAgreement(c.text, "table");
        EXPECT_EQ(voiceStatsFromCompactText(c.text).has_value(), c.quick) << c.text.toStdString();
    }
    EXPECT_TRUE(same(voiceStatsFromText(written(full)), full));
    EXPECT_TRUE(same(voiceStatsFromText(with(R"("longestPause":-0,)"))->longestPause, 0.0));
}

TEST(VoiceStatsTextTest, SeededFuzzOfWrittenAndDamagedTexts)
{
    std::mt19937_64 random(20261217);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // Any finite double, from plain decimals to the far ends of the range.
    const auto anyNumber = [&]() -> double {
        switch (pick(0, 3)) {
        case 0: return std::round(std::uniform_real_distribution<double>(-500, 500)(random) * 100) / 100;
        case 1: return double(pick(-100000, 100000));
        case 2: return std::uniform_real_distribution<double>(-1, 1)(random) * std::pow(10.0, pick(-300, 300));
        default: {
            double value;
            do
                value = std::bit_cast<double>(random());
            while (!std::isfinite(value));
            return value;
        }
        }
    };
    const QString alphabet = QStringLiteral("{}[]\":,.-+eE0123456789 aunlsx\\");
    for (int round = 0; round < 3000; ++round) {
        VoiceStats stats;
        stats.source = pick(0, 1) ? VoiceStats::Source::audio : VoiceStats::Source::words;
        stats.version = pick(-3, 3);
        stats.speechSeconds = anyNumber();
        stats.startDelay = anyNumber();
        stats.pauseCount = pick(-1000, 1000000);
        stats.pauseSeconds = anyNumber();
        stats.longestPause = anyNumber();
        stats.voicedFrames = pick(0, 1 << 30);
        for (std::optional<double>* value :
             {&stats.loudnessDB, &stats.dynamicRangeDB, &stats.pitchMedianHz, &stats.pitchRangeSemitones})
            if (pick(0, 1))
                *value = anyNumber();
        QString text = written(stats);
        ASSERT_TRUE(voiceStatsFromCompactText(text).has_value()) << text.toStdString();
        expectAgreement(text, "written");
        for (int damage = pick(1, 3); damage > 0; --damage) {
            const int at = pick(0, int(text.size()));
            const QChar c = alphabet[pick(0, int(alphabet.size()) - 1)];
            switch (pick(0, 2)) {
            case 0: text.insert(at, c); break;
            case 1: if (at < text.size()) text.remove(at, 1); break;
            default: if (at < text.size()) text[at] = c; break;
            }
        }
        expectAgreement(text, "damaged");
    }
}

} // namespace
} // namespace tovik
