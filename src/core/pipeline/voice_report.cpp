#include "core/pipeline/voice_report.h"

#include "core/audio/pcm.h"
#include "core/pipeline/voice_analysis.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace tovik::VoiceReport {

namespace {

// An hour and more of 16 kHz mono speech; larger files are no dictation.
constexpr qint64 largestFile = 256LL * 1024 * 1024;

QString optionalNumber(const std::optional<double>& value)
{
    return value ? QString::asprintf("%.0f", *value) : QStringLiteral("—");
}

// A file name as one line: line breaks and other control characters are written as escapes.
QString oneLine(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const auto category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// The bytes of a regular file no larger than the limit (a link to a device, a pipe or a
// huge file would never end or fill the memory); none otherwise.
std::optional<QByteArray> readSmallFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential() || file.size() > largestFile)
        return std::nullopt;
    // The file may grow between the size check and the read.
    QByteArray bytes = file.read(largestFile + 1);
    if (bytes.size() > largestFile)
        return std::nullopt;
    return bytes;
}

} // namespace

QString line(const QString& argument)
{
    const QString noReading = oneLine(argument) + QStringLiteral(": no reading");
    const auto bytes = readSmallFile(argument);
    if (!bytes)
        return noReading;
    const auto decoded = PCM::pcmFromWAV(*bytes);
    if (!decoded || decoded->sampleRate != PCM::sampleRate || decoded->channels != 1)
        return noReading;
    const auto stats = VoiceAnalysis::analyze(decoded->pcm);
    if (!stats)
        return noReading;
    return oneLine(QFileInfo(argument).fileName())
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
