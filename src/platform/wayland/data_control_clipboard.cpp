#include "platform/wayland/data_control_clipboard.h"

#include "core/log/log.h"
#include "platform/wayland/served_types.h"
#include "platform/wayland/wayland_connection.h"

#include "wlr-data-control-unstable-v1-client.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-client.h>

namespace tovik::platform {

namespace {

// How long a read waits for the owner of the selection to write it.
constexpr int readTimeoutMs = 1000;
// How long serving waits for a reader that takes nothing: one that never reads must not hold
// the clipboard back from everyone after it.
constexpr int writeTimeoutMs = 2000;

void writeAll(int fd, const QByteArray& bytes)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n > 0) {
            written += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, writeTimeoutMs) > 0)
                continue;
        }
        break;
    }
}

} // namespace

struct DataControlListeners {
    // They run on the serving thread.
    static void dataOffer(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
    {
        auto* self = static_cast<DataControl*>(data);
        std::scoped_lock lock(self->m_lock);
        self->m_offers.insert(offer, {});
        static const zwlr_data_control_offer_v1_listener listener{&DataControlListeners::offerType};
        zwlr_data_control_offer_v1_add_listener(offer, &listener, self);
    }
    static void offerType(void* data, zwlr_data_control_offer_v1* offer, const char* type)
    {
        auto* self = static_cast<DataControl*>(data);
        std::scoped_lock lock(self->m_lock);
        const auto it = self->m_offers.find(offer);
        if (it != self->m_offers.end())
            it->append(QString::fromUtf8(type));
    }
    static void selection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
    {
        static_cast<DataControl*>(data)->selectionChanged(DataControl::clipboard, offer);
    }
    static void primarySelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
    {
        static_cast<DataControl*>(data)->selectionChanged(DataControl::primary, offer);
    }
    static void finished(void* data, zwlr_data_control_device_v1* device)
    {
        auto* self = static_cast<DataControl*>(data);
        std::scoped_lock lock(self->m_lock);
        Log::error(QStringLiteral("Data control ended by the compositor: the clipboard can no longer be set"));
        zwlr_data_control_device_v1_destroy(device);
        self->m_device = nullptr;
    }
    static void send(void* data, zwlr_data_control_source_v1* source, const char* type, int32_t fd)
    {
        static_cast<DataControl*>(data)->sourceSend(source, QString::fromUtf8(type), fd);
    }
    static void cancelled(void* data, zwlr_data_control_source_v1* source)
    {
        static_cast<DataControl*>(data)->sourceCancelled(source);
    }
};

DataControl::DataControl(std::shared_ptr<WaylandConnection> connection)
    : m_connection(std::move(connection))
{
    if (!m_connection || !m_connection->dataControlManager() || !m_connection->seat())
        return;
    // A reader that closes its end early must not end the program when we serve it.
    std::signal(SIGPIPE, SIG_IGN);
    wl_display* display = m_connection->display();
    m_queue = wl_display_create_queue(display);
    m_manager = static_cast<zwlr_data_control_manager_v1*>(wl_proxy_create_wrapper(m_connection->dataControlManager()));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(m_manager), m_queue);
    m_device = zwlr_data_control_manager_v1_get_data_device(m_manager, m_connection->seat());
    static const zwlr_data_control_device_v1_listener listener{&DataControlListeners::dataOffer, &DataControlListeners::selection,
                                                               &DataControlListeners::finished, &DataControlListeners::primarySelection};
    zwlr_data_control_device_v1_add_listener(m_device, &listener, this);
    // The current selections arrive at once.
    if (wl_display_roundtrip_queue(display, m_queue) < 0)
        Log::error(QStringLiteral("Data control: the compositor did not answer"));
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake >= 0)
        m_serving = std::thread([this] { serve(); });
    else
        Log::error(QStringLiteral("Data control: no thread to serve the clipboard (eventfd failed)"));
}

DataControl::~DataControl()
{
    stopServing();
    // Each selection lets go of its offer first: dropOffer keeps one a selection still holds.
    for (Selection& selection : m_selections)
        if (zwlr_data_control_offer_v1* offer = std::exchange(selection.offer, nullptr))
            dropOffer(offer);
    for (auto it = m_served.cbegin(); it != m_served.cend(); ++it)
        zwlr_data_control_source_v1_destroy(it.key());
    for (auto it = m_offers.cbegin(); it != m_offers.cend(); ++it)
        zwlr_data_control_offer_v1_destroy(it.key());
    if (m_device)
        zwlr_data_control_device_v1_destroy(m_device);
    if (m_manager)
        wl_proxy_wrapper_destroy(m_manager);
    if (m_connection)
        m_connection->flush();
    if (m_queue)
        wl_event_queue_destroy(m_queue);
}

void DataControl::stopServing()
{
    if (!m_serving.joinable())
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
    m_serving.join();
    ::close(m_wake);
    m_wake = -1;
}

// The thread reads the connection for our queue and handles its events; the main thread's
// own reads go on beside it (libwayland lets each thread read for its queue).
void DataControl::serve()
{
    wl_display* display = m_connection->display();
    const int fd = wl_display_get_fd(display);
    // Events this thread read for the main thread's queue wait there until it looks.
    const std::weak_ptr<WaylandConnection> weak = m_connection;
    const auto wakeMain = [weak] {
        if (const auto connection = weak.lock())
            QMetaObject::invokeMethod(connection.get(), [weak] {
                if (const auto c = weak.lock())
                    c->readPending();
            }, Qt::QueuedConnection);
    };
    for (;;) {
        while (wl_display_prepare_read_queue(display, m_queue) != 0)
            if (wl_display_dispatch_queue_pending(display, m_queue) < 0)
                return;
        wl_display_flush(display);
        pollfd p[2]{{fd, POLLIN, 0}, {m_wake, POLLIN, 0}};
        const int ready = ::poll(p, 2, -1);
        if (ready < 0 || (p[1].revents & POLLIN) || !(p[0].revents & POLLIN)) {
            wl_display_cancel_read(display);
            if (ready < 0 && errno == EINTR)
                continue;
            // Asked to end, or the connection broke (the main thread reports that).
            return;
        }
        if (wl_display_read_events(display) < 0)
            return;
        wakeMain();
        if (wl_display_dispatch_queue_pending(display, m_queue) < 0)
            return;
    }
}

bool DataControl::isReady() const
{
    std::scoped_lock lock(m_lock);
    return m_device != nullptr;
}

bool DataControl::hasPrimary() const
{
    std::scoped_lock lock(m_lock);
    return m_device && m_connection->dataControlVersion() >= 2;
}

void DataControl::dropOffer(zwlr_data_control_offer_v1* offer)
{
    for (const Selection& selection : m_selections)
        if (selection.offer == offer)
            return;
    m_offers.remove(offer);
    zwlr_data_control_offer_v1_destroy(offer);
}

void DataControl::selectionChanged(Which which, zwlr_data_control_offer_v1* offer)
{
    std::scoped_lock lock(m_lock);
    Selection& selection = m_selections[which];
    zwlr_data_control_offer_v1* old = std::exchange(selection.offer, offer);
    selection.types = offer ? m_offers.take(offer) : QStringList();
    if (old && old != offer)
        dropOffer(old);
    // The compositor cancels our source before it announces someone else's selection, so a
    // selection while our source lives is the echo of our own write.
    if (selection.source)
        return;
    selection.ours.clear();
    ++selection.count;
}

void DataControl::sourceCancelled(zwlr_data_control_source_v1* source)
{
    std::scoped_lock lock(m_lock);
    for (Selection& selection : m_selections)
        if (selection.source == source)
            selection.source = nullptr;
    m_served.remove(source);
    zwlr_data_control_source_v1_destroy(source);
}

void DataControl::sourceSend(zwlr_data_control_source_v1* source, const QString& type, int fd)
{
    std::optional<QByteArray> bytes;
    {
        std::scoped_lock lock(m_lock);
        for (Selection& selection : m_selections)
            if (selection.source == source)
                ++selection.requests;
        const auto it = m_served.constFind(source);
        bytes = it == m_served.cend() ? std::nullopt : servedData(*it, type);
    }
    if (bytes)
        writeAll(fd, *bytes);
    ::close(fd);
}

qint64 DataControl::changeCount(Which which)
{
    std::scoped_lock lock(m_lock);
    return m_selections[which].count;
}

qint64 DataControl::requestCount(Which which)
{
    std::scoped_lock lock(m_lock);
    return m_selections[which].requests;
}

QStringList DataControl::types(Which which)
{
    std::scoped_lock lock(m_lock);
    const Selection& selection = m_selections[which];
    if (selection.source)
        return offeredTypes(selection.ours);
    return selection.types;
}

std::optional<QByteArray> DataControl::data(Which which, const QString& type)
{
    int fds[2];
    {
        std::scoped_lock lock(m_lock);
        const Selection& selection = m_selections[which];
        if (selection.source)
            return servedData(selection.ours, type);
        if (!selection.offer || !selection.types.contains(type) || m_connection->isGone())
            return std::nullopt;
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return std::nullopt;
        // Under the lock: the serving thread may otherwise let go of the offer meanwhile.
        zwlr_data_control_offer_v1_receive(selection.offer, type.toUtf8().constData(), fds[1]);
    }
    m_connection->flush();
    ::close(fds[1]);
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    bool complete = false;
    char chunk[16384];
    while (clock.elapsed() < readTimeoutMs) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, int(readTimeoutMs - clock.elapsed())) <= 0)
            break;
        const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            complete = n == 0;
            break;
        }
        bytes.append(chunk, n);
    }
    ::close(fds[0]);
    if (!complete)
        Log::error(QStringLiteral("Clipboard read timed out (") + type + u')');
    return complete ? std::optional<QByteArray>(bytes) : std::nullopt;
}

void DataControl::write(Which which, const ClipboardItem& item)
{
    std::unique_lock lock(m_lock);
    if (!m_device || (which == primary && m_connection->dataControlVersion() < 2))
        return;
    zwlr_data_control_source_v1* source = zwlr_data_control_manager_v1_create_data_source(m_manager);
    static const zwlr_data_control_source_v1_listener listener{&DataControlListeners::send, &DataControlListeners::cancelled};
    zwlr_data_control_source_v1_add_listener(source, &listener, this);
    for (const QString& type : offeredTypes(item))
        zwlr_data_control_source_v1_offer(source, type.toUtf8().constData());
    m_served.insert(source, item);
    Selection& selection = m_selections[which];
    // Our previous source is cancelled by the compositor; until then it still serves.
    selection.source = source;
    selection.ours = item;
    ++selection.count;
    if (which == clipboard)
        zwlr_data_control_device_v1_set_selection(m_device, source);
    else
        zwlr_data_control_device_v1_set_primary_selection(m_device, source);
    lock.unlock();
    m_connection->flush();
}

void DataControl::clear(Which which)
{
    std::unique_lock lock(m_lock);
    if (!m_device || (which == primary && m_connection->dataControlVersion() < 2))
        return;
    Selection& selection = m_selections[which];
    selection.source = nullptr;
    selection.ours.clear();
    ++selection.count;
    if (which == clipboard)
        zwlr_data_control_device_v1_set_selection(m_device, nullptr);
    else
        zwlr_data_control_device_v1_set_primary_selection(m_device, nullptr);
    lock.unlock();
    m_connection->flush();
}

QList<ClipboardItem> DataControlClipboard::items() const
{
    ClipboardItem item;
    for (const QString& type : types())
        if (const auto bytes = data(type))
            item.append({type, *bytes});
    if (item.isEmpty())
        return {};
    return {item};
}

std::optional<QList<ClipboardItem>> DataControlClipboard::answeredItems() const
{
    ClipboardItem item;
    for (const QString& type : types()) {
        const auto bytes = data(type);
        if (!bytes)
            return std::nullopt;
        item.append({type, *bytes});
    }
    if (item.isEmpty())
        return QList<ClipboardItem>{};
    return QList<ClipboardItem>{item};
}

std::optional<QString> DataControlClipboard::plainText() const
{
    const QStringList offered = types();
    for (const QString& type : plainTextAliases())
        if (offered.contains(type))
            if (const auto bytes = data(type))
                return QString::fromUtf8(*bytes);
    return std::nullopt;
}

void DataControlClipboard::write(const QList<ClipboardItem>& items)
{
    if (items.isEmpty()) {
        clear();
        return;
    }
    ClipboardItem item = items.first();
    bool hidden = false;
    bool hinted = false;
    for (const ClipboardEntry& entry : std::as_const(item)) {
        hidden = hidden || entry.type == ClipboardTypes::transient || entry.type == ClipboardTypes::concealed;
        hinted = hinted || entry.type == ClipboardTypes::kdePasswordManagerHint;
    }
    if (hidden && !hinted)
        item.append({ClipboardTypes::kdePasswordManagerHint, ClipboardTypes::kdeSecret});
    m_control->write(m_which, item);
}

} // namespace tovik::platform
