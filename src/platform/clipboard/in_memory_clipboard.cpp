#include "platform/clipboard/in_memory_clipboard.h"

namespace tovik::platform {

ClipboardItem textItem(const QString& text)
{
    return {{ClipboardTypes::plainText, text.toUtf8()}};
}

QStringList InMemoryClipboard::types() const
{
    QStringList out;
    for (const ClipboardItem& item : m_items) {
        for (const ClipboardEntry& entry : item)
            out.append(entry.type);
    }
    return out;
}

QList<ClipboardItem> InMemoryClipboard::items() const
{
    if (m_unansweredReads > 0) {
        --m_unansweredReads;
        return {};
    }
    return m_items;
}

std::optional<QList<ClipboardItem>> InMemoryClipboard::answeredItems() const
{
    if (m_unansweredReads > 0) {
        --m_unansweredReads;
        return std::nullopt;
    }
    return m_items;
}

std::optional<QByteArray> InMemoryClipboard::data(const QString& type) const
{
    for (const ClipboardItem& item : m_items) {
        for (const ClipboardEntry& entry : item) {
            if (entry.type == type)
                return entry.data;
        }
    }
    return std::nullopt;
}

std::optional<QString> InMemoryClipboard::plainText() const
{
    for (const QString& type : {ClipboardTypes::plainText, ClipboardTypes::plainTextUtf8}) {
        if (const auto bytes = data(type))
            return QString::fromUtf8(*bytes);
    }
    return std::nullopt;
}

void InMemoryClipboard::clear()
{
    m_items.clear();
    ++m_count;
    ++m_writes;
    if (m_onChange)
        m_onChange();
}

void InMemoryClipboard::write(const QList<ClipboardItem>& items)
{
    m_items = items;
    ++m_count;
    ++m_writes;
    if (m_onChange)
        m_onChange();
}

void InMemoryClipboard::foreignWriteText(const QString& text)
{
    write({textItem(text)});
}

} // namespace tovik::platform
