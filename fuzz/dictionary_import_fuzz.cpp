// The dictionary import: a text or comma-separated file (the first byte chooses which),
// planned and applied against a small stored dictionary.
#include "fuzz_support.h"

#include "core/text/dictionary_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    const QByteArray input = fuzz::bytes(data, size);
    if (input.isEmpty())
        return 0;
    const QString name = (input[0] & 1) ? QStringLiteral("words.csv") : QStringLiteral("words.txt");
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const auto parsed = DictionaryImport::parse(input.mid(1), name, now);
    if (const auto* words = std::get_if<DictionaryImport::Parsed>(&parsed)) {
        const QStringList dictionary{QStringLiteral("Tovik"), QStringLiteral("kubectl")};
        const QList<FixRule> rules{{QStringLiteral("teh"), QStringLiteral("the"), now}};
        const auto plan = DictionaryImport::plan(*words, dictionary, rules, now);
        (void)DictionaryImport::apply(plan, dictionary, rules);
    }
    return 0;
}
