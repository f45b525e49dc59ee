// Deepgram's live messages (one a line) through the accumulator, and the last line as a
// batch reply.
#include "fuzz_support.h"

#include "core/providers/deepgram_messages.h"
#include "core/net/stt_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    const QByteArrayList lines = fuzz::messages(fuzz::bytes(data, size));
    deepgram::Accumulator accumulator;
    for (const QByteArray& line : lines) {
        try {
            const deepgram::Event event = deepgram::parseMessage(line);
            if (event.kind == deepgram::Event::Kind::results)
                accumulator.ingest(event.segment);
        } catch (const STTError&) {
        }
    }
    (void)accumulator.transcript(QStringLiteral("nova-3"), STTMode::streaming);
    try {
        (void)deepgram::parseBatchResponse(lines.last(), QStringLiteral("nova-3"));
    } catch (const STTError&) {
    }
    return 0;
}
