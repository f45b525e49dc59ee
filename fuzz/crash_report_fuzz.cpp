// The crash report a dying process left: read back at the next start, whatever a torn
// write or a stranger's file holds.
#include "fuzz_support.h"

#include "core/crash/raw_report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    const QByteArray input = fuzz::bytes(data, size);
    if (const auto report = RawReport::read(input)) {
        // Every frame and crumb came from a line of its own.
        fuzz::require(report->frames.size() + report->crumbs.size() <= input.count('\n') + 1);
        for (const RawReport::Mapping& map : report->maps)
            fuzz::require(map.path.size() <= input.size());
    }
    return 0;
}
