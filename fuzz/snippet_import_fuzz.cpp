// The snippet import, planned and applied against a small stored list.
#include "fuzz_support.h"

#include "core/text/snippet_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    const auto parsed = SnippetImport::parse(fuzz::bytes(data, size));
    if (const auto* pairs = std::get_if<QList<SnippetImport::Pair>>(&parsed)) {
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        const QList<Snippet> existing{
            {QUuid(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")), QStringLiteral("sig"),
             QStringLiteral("Best,\nAnna"), now, 2}};
        const auto plan = SnippetImport::plan(*pairs, existing, now);
        (void)SnippetImport::apply(plan, existing);
    }
    return 0;
}
