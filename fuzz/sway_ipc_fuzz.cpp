// What sway's IPC socket delivers: a stream of framed messages (replies and events), read in
// whatever pieces the socket gives, and each payload read as a binding event, a command
// reply and a window tree. The messages taken are the stream's own bytes, framed again, the
// same whether the stream came whole or in two pieces, and none is longer than the bound.
#include "fuzz_support.h"

#include "platform/wayland/sway_ipc.h"
#include "platform/wayland/sway_workspace.h"

#include <QJsonDocument>

namespace {

using namespace tovik::platform;

QList<SwayIpc::Message> takeAll(QByteArray stream, bool& broken, QByteArray& rest)
{
    QList<SwayIpc::Message> messages = SwayIpc::takeMessages(stream, broken);
    rest = stream;
    return messages;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    const QByteArray input = fuzz::bytes(data, size);
    bool broken = false;
    QByteArray rest;
    const QList<SwayIpc::Message> messages = takeAll(input, broken, rest);
    QByteArray framed;
    for (const SwayIpc::Message& message : messages) {
        fuzz::require(quint32(message.payload.size()) <= SwayIpc::maxPayload);
        framed += SwayIpc::frame(message.type, message.payload);
    }
    fuzz::require(input.startsWith(framed));
    if (!broken) {
        fuzz::require(framed + rest == input);
        // The same messages when the socket hands the stream over in two pieces.
        QByteArray stream = input.left(input.size() / 2);
        bool brokenToo = false;
        QList<SwayIpc::Message> pieces = SwayIpc::takeMessages(stream, brokenToo);
        stream += input.mid(input.size() / 2);
        pieces += SwayIpc::takeMessages(stream, brokenToo);
        fuzz::require(!brokenToo && pieces.size() == messages.size() && stream == rest);
    }
    for (const SwayIpc::Message& message : messages) {
        if (const auto word = SwayIpc::nopWordOfBinding(message.payload))
            fuzz::require(!word->isEmpty() && !word->contains(u' '));
        SwayIpc::commandsSucceeded(message.payload);
        const QJsonObject tree = QJsonDocument::fromJson(message.payload).object();
        const QList<QJsonObject> windows = SwayWorkspace::windows(tree);
        if (const auto focused = SwayWorkspace::focusedWindow(tree))
            SwayWorkspace::appOfWindow(*focused);
        for (const QJsonObject& window : windows)
            SwayWorkspace::appOfWindow(window);
    }
    return 0;
}
