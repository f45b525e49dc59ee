// A labelled test recording's record ("<id>.json" of the eval clip folder): what reads
// names only plain files of its folder, and is written and read back alike.
#include "fuzz_support.h"

#include "core/qa/eval_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    if (const auto clip = EvalClipJSON::decode(fuzz::bytes(data, size))) {
        fuzz::require(EvalClipJSON::isPlainFileName(clip->id));
        fuzz::require(EvalClipJSON::isPlainFileName(clip->audioFile));
        const QByteArray written = EvalClipJSON::encode(*clip);
        const auto again = EvalClipJSON::decode(written);
        fuzz::require(again.has_value());
        fuzz::require(EvalClipJSON::encode(*again) == written);
    }
    return 0;
}
