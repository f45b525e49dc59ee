// AssemblyAI's live messages (one a line) through the turn accumulator, and the last line
// as a finished batch transcript.
#include "fuzz_support.h"

#include "core/providers/assemblyai_batch.h"
#include "core/providers/assemblyai_messages.h"
#include "core/net/stt_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    const QByteArrayList lines = fuzz::messages(fuzz::bytes(data, size));
    assemblyai::TurnAccumulator turns;
    for (const QByteArray& line : lines) {
        try {
            const assemblyai::Event event = assemblyai::parseMessage(line);
            if (event.kind == assemblyai::Event::Kind::turn)
                turns.ingest(event.turn);
        } catch (const STTError&) {
        }
    }
    (void)turns.transcript(QStringLiteral("universal"), STTMode::streaming);
    try {
        (void)assemblyai::parseBatchTranscript(lines.last(), QStringLiteral("best"));
    } catch (const STTError&) {
    }
    return 0;
}
