// What another application offers on the clipboard: its types, one a line (the seeds are the
// lists real editors and browsers offer), then an empty line and the bytes it gives for them.
// The offer is judged (concealed, holding nothing) and, written back as the user's clipboard,
// served under every type it is offered as.
#include "fuzz_support.h"

#include "app/insertion/clipboard_watch.h"
#include "platform/wayland/served_types.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    const QByteArray input = fuzz::bytes(data, size);
    const qsizetype split = input.indexOf("\n\n");
    const QByteArray bytes = split < 0 ? QByteArray() : input.mid(split + 2);
    QStringList types;
    for (const QByteArray& line : (split < 0 ? input : input.left(split)).split('\n'))
        types.append(QString::fromUtf8(line));

    (void)ClipboardWatch::concealed(types);
    (void)ClipboardWatch::holdsNothing(types, [&] { return std::optional<QString>(QString::fromUtf8(bytes)); });

    platform::ClipboardItem item;
    for (const QString& type : std::as_const(types))
        item.append({type, bytes});
    const QStringList offered = platform::offeredTypes(item);
    for (const QString& type : std::as_const(types))
        fuzz::require(offered.contains(type));
    for (const QString& type : offered) {
        const std::optional<QByteArray> served = platform::servedData(item, type);
        fuzz::require(served && *served == bytes);
    }
    return 0;
}
