#include "platform/linux/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tovik::platform {

namespace {
QClipboard* clipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

const QMimeData* content()
{
    QClipboard* board = clipboard();
    return board ? board->mimeData(QClipboard::Clipboard) : nullptr;
}

// Formats Qt offers for every owner that are not content of their own.
bool isBookkeeping(const QString& format)
{
    return format == u"TARGETS" || format == u"MULTIPLE" || format == u"TIMESTAMP" || format == u"SAVE_TARGETS";
}
} // namespace

QtClipboard::QtClipboard()
{
    if (QClipboard* board = clipboard()) {
        connect(board, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard)
                ++m_count;
        });
    }
}

QStringList QtClipboard::types() const
{
    const QMimeData* mime = content();
    if (!mime)
        return {};
    QStringList out;
    for (const QString& format : mime->formats()) {
        if (!isBookkeeping(format))
            out.append(format);
    }
    return out;
}

QList<ClipboardItem> QtClipboard::items() const
{
    const QMimeData* mime = content();
    if (!mime)
        return {};
    ClipboardItem item;
    for (const QString& format : types()) {
        const QByteArray bytes = mime->data(format);
        // A type whose data cannot be had is left out; a marker's empty data is kept.
        if (!bytes.isNull())
            item.append({format, bytes});
    }
    if (item.isEmpty() && mime->formats().isEmpty())
        return {};
    return {item};
}

std::optional<QByteArray> QtClipboard::data(const QString& type) const
{
    const QMimeData* mime = content();
    if (!mime || !mime->hasFormat(type))
        return std::nullopt;
    return mime->data(type);
}

std::optional<QString> QtClipboard::plainText() const
{
    const QMimeData* mime = content();
    if (!mime || !mime->hasText())
        return std::nullopt;
    return mime->text();
}

void QtClipboard::clear()
{
    if (QClipboard* board = clipboard())
        board->clear(QClipboard::Clipboard);
}

void QtClipboard::write(const QList<ClipboardItem>& items)
{
    QClipboard* board = clipboard();
    if (!board)
        return;
    if (items.isEmpty()) {
        clear();
        return;
    }
    auto* mime = new QMimeData;
    bool hidden = false;
    for (const ClipboardItem& item : items) {
        for (const ClipboardEntry& entry : item) {
            if (mime->hasFormat(entry.type))
                continue;
            mime->setData(entry.type, entry.data);
            hidden = hidden || entry.type == ClipboardTypes::transient || entry.type == ClipboardTypes::concealed;
        }
    }
    if (hidden && !mime->hasFormat(ClipboardTypes::kdePasswordManagerHint))
        mime->setData(ClipboardTypes::kdePasswordManagerHint, ClipboardTypes::kdeSecret);
    board->setMimeData(mime, QClipboard::Clipboard);
}

} // namespace tovik::platform
