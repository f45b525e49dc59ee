// The keys file: read, written back, read again. Writing then reading gives back exactly
// what was read, so a save never loses an entry's quotes or blanks nor adds an override.
#include "fuzz_support.h"

#include "core/keys/dotenv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    const QMap<QString, QString> entries = parseDotenv(QString::fromUtf8(fuzz::bytes(data, size)));
    QStringList dropped;
    const QString written = formatDotenv(entries, &dropped);
    // Every entry read from a file can be written: it came from one line already.
    fuzz::require(dropped.isEmpty());
    fuzz::require(parseDotenv(written) == entries);
    return 0;
}
