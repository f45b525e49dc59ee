// OpenAI's realtime transcription events (one a line) through the accumulator, and the
// last line as a batch answer.
#include "fuzz_support.h"

#include "core/providers/openai_transcribe_api.h"
#include "core/net/stt_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    const QByteArrayList lines = fuzz::messages(fuzz::bytes(data, size));
    OpenAITranscribeAPI::RealtimeAccumulator accumulator;
    for (const QByteArray& line : lines)
        if (const auto event = OpenAITranscribeAPI::parseRealtimeEvent(line))
            accumulator.apply(*event);
    (void)accumulator.pending();
    (void)accumulator.allFailed();
    (void)accumulator.transcript(QStringLiteral("gpt-4o-transcribe"));
    try {
        (void)OpenAITranscribeAPI::parseBatchResponse(lines.last(), QStringLiteral("gpt-4o-transcribe"));
    } catch (const STTError&) {
    }
    return 0;
}
