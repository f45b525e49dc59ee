#include "platform/linux/qt_clipboard.h"

#include "core/log/log.h"
#include "platform/linux/x11_display.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

#include <functional>
#include <QTimer>

#include <X11/Xlib.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace tovik::platform {

namespace {
QClipboard* clipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

// A claim the server turned down is tried again this often, this many times.
constexpr int retryInterval = 20;
constexpr int retries = 10;
// A read of another program's data that came back empty after this long (ms) went unanswered.
constexpr qint64 unansweredAfter = 1000;

// Formats Qt offers for every owner that are not content of their own.
bool isBookkeeping(const QString& format)
{
    return format == u"TARGETS" || format == u"MULTIPLE" || format == u"TIMESTAMP" || format == u"SAVE_TARGETS";
}

// What this program offers: Qt answers another program's request for the content by reading
// it from here, so each read is a request (the list of types is answered without one).
class OfferedMime final : public QMimeData {
public:
    explicit OfferedMime(std::function<void()> asked)
        : m_asked(std::move(asked))
    {
    }

protected:
    QVariant retrieveData(const QString& type, QMetaType preferred) const override
    {
        if (m_asked && !isBookkeeping(type))
            m_asked();
        return QMimeData::retrieveData(type, preferred);
    }

private:
    std::function<void()> m_asked;
};

// Content handed to Qt is Qt's. Its Wayland client keeps the last content until exit and never
// frees it, so the leak checker is told the content and what it holds are not ours to free.
QMimeData* handedToQt(QMimeData* mime)
{
#if defined(__SANITIZE_ADDRESS__)
    if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland")))
        __lsan_ignore_object(mime);
#endif
    return mime;
}

QMimeData* mimeFor(const QList<ClipboardItem>& items, std::function<void()> asked)
{
    auto* mime = new OfferedMime(std::move(asked));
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

QtClipboard::QtClipboard(std::shared_ptr<X11Display> display, Selection selection)
    : m_display(std::move(display))
    , m_selection(selection)
{
    if (QClipboard* board = clipboard()) {
        connect(board, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            // While a claim of ours waits, what Qt hears of the selection is the owner we are
            // taking it from, or our own retry: neither is a new change.
            if (mode == this->mode() && !m_claimPending)
                ++m_count;
        });
    }
}

QClipboard::Mode QtClipboard::mode() const
{
    return m_selection == Selection::primary ? QClipboard::Selection : QClipboard::Clipboard;
}

const QMimeData* QtClipboard::content() const
{
    QClipboard* board = clipboard();
    return board ? board->mimeData(mode()) : nullptr;
}

QStringList QtClipboard::types() const
{
    const OwnRead own(*this);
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
    const OwnRead own(*this);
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

std::optional<QList<ClipboardItem>> QtClipboard::answeredItems() const
{
    const OwnRead own(*this);
    const QMimeData* mime = content();
    if (!mime)
        return QList<ClipboardItem>{};
    // Qt gives up on an owner that has not answered within its bound (5 s) and reports no
    // types, or no data for one: an owner busy for a while, or one waiting on us. Each read
    // blocks, so the first that went unanswered ends this one.
    const QStringList listed = types();
    if (listed.isEmpty())
        return heldElsewhere() ? std::nullopt : std::optional(QList<ClipboardItem>{});
    ClipboardItem item;
    for (const QString& format : listed) {
        QElapsedTimer reading;
        reading.start();
        const QByteArray bytes = mime->data(format);
        if (bytes.isNull() && reading.elapsed() >= unansweredAfter)
            return std::nullopt;
        if (!bytes.isNull())
            item.append({format, bytes});
    }
    if (item.isEmpty())
        return std::nullopt;
    return QList<ClipboardItem>{item};
}

std::optional<QByteArray> QtClipboard::data(const QString& type) const
{
    const OwnRead own(*this);
    const QMimeData* mime = content();
    if (!mime || !mime->hasFormat(type))
        return std::nullopt;
    return mime->data(type);
}

std::optional<QString> QtClipboard::plainText() const
{
    const OwnRead own(*this);
    const QMimeData* mime = content();
    if (!mime || !mime->hasText())
        return std::nullopt;
    return mime->text();
}

void QtClipboard::clear()
{
    ++m_generation;
    m_claimPending = false;
    if (QClipboard* board = clipboard())
        board->clear(mode());
}

void QtClipboard::write(const QList<ClipboardItem>& items)
{
    if (!clipboard())
        return;
    if (items.isEmpty()) {
        clear();
        return;
    }
    m_claimPending = false;
    claim(items, ++m_generation, retries);
}

void QtClipboard::claim(const QList<ClipboardItem>& items, quint64 generation, int triesLeft)
{
    QClipboard* board = clipboard();
    if (!board || generation != m_generation)
        return;
    const unsigned long before = selectionOwner();
    // The content may outlive this object inside Qt.
    QPointer<QtClipboard> self(this);
    board->setMimeData(handedToQt(mimeFor(items,
                                          [self] {
                                              if (self && self->m_reading == 0)
                                                  ++self->m_requests;
                                          })),
                       mode());
    if (tookOwnership(before)) {
        m_claimPending = false;
        return;
    }
    // Qt stamps its claim with the last server time it has heard of. When another program
    // copied after that and the news still waits in the queue, the server ignores the claim
    // as older than theirs: the claim is made again from the event loop, once the news has
    // been heard and Qt's time is past it. A later write or clear replaces the retry.
    if (triesLeft <= 0) {
        m_claimPending = false;
        Log::error(QStringLiteral("The clipboard could not be written: another program keeps it"));
        return;
    }
    m_claimPending = true;
    QTimer::singleShot(retryInterval, this,
                       [this, items, generation, triesLeft] { claim(items, generation, triesLeft - 1); });
}

unsigned long QtClipboard::selectionOwner() const
{
    if (!m_display)
        return 0;
    Display* x = m_display->get();
    return XGetSelectionOwner(x, XInternAtom(x, m_selection == Selection::primary ? "PRIMARY" : "CLIPBOARD", False));
}

bool QtClipboard::heldElsewhere() const
{
    QClipboard* board = clipboard();
    if (!board || !m_display)
        return false;
    const bool ours = m_selection == Selection::primary ? board->ownsSelection() : board->ownsClipboard();
    return !ours && selectionOwner() != 0;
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
