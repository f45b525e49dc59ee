// The server-sent-events reader: bytes in chunks of any size become lines, lines become
// events, and each event's data is read as a model answer's JSON event.
#include "fuzz_support.h"

#include "core/cleanup/streamed_answer.h"
#include "core/net/sse_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    const QByteArray input = fuzz::bytes(data, size);
    // The first byte chooses the chunk size, so that lines and line ends split anywhere.
    const qsizetype chunk = input.isEmpty() ? 1 : 1 + quint8(input[0]) % 17;
    LineReader reader;
    SseParser parser;
    QByteArrayList whole;
    const auto onLine = [&](const QByteArray& line) {
        whole.append(line);
        if (auto event = parser.line(QString::fromUtf8(line))) {
            (void)trimBlanks(event->data);
            if (const auto object = StreamedAnswer::event(event->data)) {
                (void)StreamedAnswer::stringAt(*object, {"delta", "text"});
                (void)StreamedAnswer::stringAt(*object, {"choices", "delta", "content"});
                (void)StreamedAnswer::integer(object->value(QStringLiteral("usage")));
            }
        }
        return true;
    };
    for (qsizetype at = 1; at < input.size(); at += chunk)
        reader.feed(QByteArrayView(input).sliced(at, std::min(chunk, input.size() - at)), onLine);
    if (auto last = reader.finish())
        onLine(*last);

    // Chunking never changes the lines.
    LineReader once;
    QByteArrayList lines;
    once.feed(QByteArrayView(input).sliced(std::min<qsizetype>(1, input.size())), [&](const QByteArray& line) {
        lines.append(line);
        return true;
    });
    if (auto last = once.finish())
        lines.append(*last);
    fuzz::require(lines == whole);
    return 0;
}
