// ElevenLabs' realtime messages (one a line) through the accumulator, and the last line as
// a batch answer.
#include "fuzz_support.h"

#include "core/providers/elevenlabs_scribe.h"
#include "core/net/stt_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    const QByteArrayList lines = fuzz::messages(fuzz::bytes(data, size));
    ElevenLabsScribe::Accumulator accumulator;
    for (const QByteArray& line : lines)
        if (const auto event = ElevenLabsScribe::parseRealtimeEvent(line))
            accumulator.apply(*event);
    QList<double> starts;
    for (qsizetype i = 0; i < accumulator.segments.size(); ++i)
        starts.append(double(i) * 1.5);
    (void)accumulator.transcript(QStringLiteral("scribe_v2_realtime"), starts);
    try {
        (void)ElevenLabsScribe::parseBatchResponse(lines.last(), QStringLiteral("scribe_v1"));
    } catch (const STTError&) {
    }
    return 0;
}
