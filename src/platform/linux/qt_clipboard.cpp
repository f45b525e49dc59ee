#include "platform/linux/qt_clipboard.h"

#include "core/log/log.h"
#include "platform/linux/x11_display.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <X11/Xlib.h>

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

QMimeData* mimeFor(const QList<ClipboardItem>& items)
{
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
    return mime;
}
} // namespace

QtClipboard::QtClipboard(std::shared_ptr<X11Display> display) : m_display(std::move(display))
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
    const unsigned long before = selectionOwner();
    board->setMimeData(mimeFor(items), QClipboard::Clipboard);
    if (tookOwnership(before))
        return;
    // Qt stamps its claim with the last server time it has heard of. When another program
    // copied after that and the news still waits in the queue, the server ignores the claim
    // as older than theirs; hearing the news first brings Qt's time past it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    board->setMimeData(mimeFor(items), QClipboard::Clipboard);
    if (!tookOwnership(before))
        Log::error(QStringLiteral("The clipboard could not be written: another program keeps it"));
}

unsigned long QtClipboard::selectionOwner() const
{
    if (!m_display)
        return 0;
    Display* x = m_display->get();
    return XGetSelectionOwner(x, XInternAtom(x, "CLIPBOARD", False));
}

bool QtClipboard::tookOwnership(unsigned long before)
{
    if (!m_display)
        return true;
    const unsigned long after = selectionOwner();
    if (after != 0 && after != before) {
        m_ourOwner = after;
        return true;
    }
    return after != 0 && after == m_ourOwner;
}

} // namespace tovik::platform
