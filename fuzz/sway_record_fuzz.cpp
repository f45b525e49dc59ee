// The sway bindings record a crashed copy left (or anyone put at its name): whatever its bytes,
// only unbinds of our own making come out of it, "unbindsym [--release ]<key>" with a key of
// key-name characters alone, each once, never more than the record has lines.
#include "fuzz_support.h"

#include "platform/wayland/sway_binding_record.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    const QByteArray record = fuzz::bytes(data, size);
    const QStringList unbinds = platform::SwayBindingRecord::unbindsOf(record);
    static const QRegularExpression ours(QStringLiteral("^unbindsym (--release )?[A-Za-z0-9+_]{1,64}$"));
    for (const QString& unbind : unbinds)
        fuzz::require(ours.match(unbind).hasMatch());
    QStringList once = unbinds;
    fuzz::require(once.removeDuplicates() == 0);
    fuzz::require(unbinds.size() <= record.count('\n') + 1);
    return 0;
}
