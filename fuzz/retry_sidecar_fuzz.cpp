// A retry recording's JSON sidecar: read, and what reads is written and read back alike.
#include "fuzz_support.h"

#include "core/pipeline/retry_queue.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    const auto pending = RetryQueue::pendingFromJson(fuzz::bytes(data, size));
    if (!pending)
        return 0;
    const QByteArray written = QJsonDocument(RetryQueue::toJson(*pending)).toJson();
    fuzz::require(RetryQueue::pendingFromJson(written) == pending);
    (void)RetryQueue::stamp(pending->createdAt);
    return 0;
}
