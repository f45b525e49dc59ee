#pragma once

#include "platform/clipboard/in_memory_clipboard.h"

namespace tovik::platform {

// Our own clipboard where the compositor lets no client set the user's: the inserter keeps
// its text here (for typing it), nothing reaches other applications, and it says so.
class LocalClipboard final : public Clipboard {
public:
    qint64 changeCount() const override { return m_memory.changeCount(); }
    QStringList types() const override { return m_memory.types(); }
    QList<ClipboardItem> items() const override { return m_memory.items(); }
    std::optional<QByteArray> data(const QString& type) const override { return m_memory.data(type); }
    std::optional<QString> plainText() const override { return m_memory.plainText(); }
    void clear() override { m_memory.clear(); }
    void write(const QList<ClipboardItem>& items) override { m_memory.write(items); }
    bool reachesOtherApps() const override { return false; }

private:
    InMemoryClipboard m_memory;
};

} // namespace tovik::platform
