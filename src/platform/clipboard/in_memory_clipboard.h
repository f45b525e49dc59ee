#pragma once

#include "platform/clipboard/clipboard.h"

#include <functional>

namespace tovik::platform {

// A clipboard in memory: the program's own where the desktop lets it set none
// (LocalClipboard), and the tests' clipboard. Every write and clear counts one change; a
// test plays other programs with foreignWrite() and may bump the count without new content.
class InMemoryClipboard final : public Clipboard {
public:
    qint64 changeCount() const override { return m_count; }
    QStringList types() const override;
    QList<ClipboardItem> items() const override;
    std::optional<QList<ClipboardItem>> answeredItems() const override;
    std::optional<QByteArray> data(const QString& type) const override;
    std::optional<QString> plainText() const override;
    void clear() override;
    void write(const QList<ClipboardItem>& items) override;

    // Another program replaced the content.
    void foreignWrite(const QList<ClipboardItem>& items) { write(items); }
    void foreignWriteText(const QString& text);
    // Changes the content without a new change count (a program that fills in late).
    void setItemsSilently(const QList<ClipboardItem>& items) { m_items = items; }
    int writes() const { return m_writes; }
    // Called after every change, ours and foreign.
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }
    bool reachesOtherApps() const override { return m_reachesOtherApps; }
    // Plays a desktop whose clipboard no program can set for others.
    void setReachesOtherApps(bool reaches) { m_reachesOtherApps = reaches; }
    std::optional<qint64> requestCount() const override { return m_seesRequests ? std::optional(m_requests) : std::nullopt; }
    // Plays a desktop where the program sees who asks for its content, and a program asking.
    void setSeesRequests(bool sees) { m_seesRequests = sees; }
    void request() { ++m_requests; }
    // Plays an owner too busy to answer the next `reads` reads of its content: they find
    // nothing (items()) or know they went unanswered (answeredItems()).
    void setUnansweredReads(int reads) { m_unansweredReads = reads; }

private:
    QList<ClipboardItem> m_items;
    qint64 m_count = 1;
    int m_writes = 0;
    bool m_reachesOtherApps = true;
    bool m_seesRequests = false;
    qint64 m_requests = 0;
    mutable int m_unansweredReads = 0;
    std::function<void()> m_onChange;
};

ClipboardItem textItem(const QString& text);

} // namespace tovik::platform
