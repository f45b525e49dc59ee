#include "core/pipeline/voice_report.h"

#include "core/audio/pcm.h"
#include "core/pipeline/voice_analysis.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace tovik::VoiceReport {

namespace {

QString optionalNumber(const std::optional<double>& value)
{
    return value ? QString::asprintf("%.0f", *value) : QStringLiteral("—");
}

} // namespace

QString line(const QString& argument)
{
    const QString noReading = argument + QStringLiteral(": no reading");
    QFile file(argument);
    if (!file.open(QIODevice::ReadOnly))
        return noReading;
    const auto decoded = PCM::pcmFromWAV(file.readAll());
    if (!decoded || decoded->sampleRate != 16000)
        return noReading;
    const auto stats = VoiceAnalysis::analyze(decoded->pcm);
    if (!stats)
        return noReading;
    return QFileInfo(argument).fileName()
        + QString::asprintf("  speech %.1fs  pauses %d (%.1fs, longest %.1fs)  first word %.2fs  pitch ",
                            stats->speechSeconds, stats->pauseCount, stats->pauseSeconds, stats->longestPause,
                            stats->startDelay)
        + optionalNumber(stats->pitchMedianHz) + QStringLiteral(" Hz, range ") + optionalNumber(stats->pitchRangeSemitones)
        + QStringLiteral(" st  loudness ") + optionalNumber(stats->loudnessDB) + QStringLiteral(" dB, range ")
        + optionalNumber(stats->dynamicRangeDB) + QStringLiteral(" dB");
}

int runFromCommandLine(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--analyze-voice"));
    for (qsizetype i = at + 1; at >= 0 && i < arguments.size(); ++i) {
        std::fputs(line(arguments[i]).toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
    return 0;
}

} // namespace tovik::VoiceReport
