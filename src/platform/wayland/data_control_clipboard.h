#pragma once

#include "platform/clipboard/clipboard.h"

#include <QHash>
#include <QStringList>
#include <array>
#include <memory>
#include <mutex>
#include <thread>

struct wl_event_queue;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_offer_v1;
struct zwlr_data_control_source_v1;

namespace tovik::platform {

class WaylandConnection;

// The seat's clipboard and primary selection through wlroots' data control, which (unlike a
// toplevel's data device) sets, reads and serves them while another application has focus.
// What we set is offered under every type we were given, beside the plain-text names X11 and
// GTK clients ask for, so our marker types travel with the text.
// Its events are handled on a thread of its own: a reader in this very process (Qt's own
// clipboard, when the user pastes into one of our windows) blocks the main thread while it
// waits for the text, so the text must not wait for the main thread.
class DataControl {
public:
    enum Which { clipboard = 0, primary = 1 };

    explicit DataControl(std::shared_ptr<WaylandConnection> connection);
    ~DataControl();
    DataControl(const DataControl&) = delete;
    DataControl& operator=(const DataControl&) = delete;

    bool isReady() const;
    bool hasPrimary() const;

    qint64 changeCount(Which which);
    // Requests other clients made for our selection's content, all told.
    qint64 requestCount(Which which);
    QStringList types(Which which);
    std::optional<QByteArray> data(Which which, const QString& type);
    void write(Which which, const ClipboardItem& item);
    void clear(Which which);

private:
    struct Selection {
        zwlr_data_control_offer_v1* offer = nullptr;
        QStringList types;
        zwlr_data_control_source_v1* source = nullptr; // ours while it is the selection
        ClipboardItem ours;
        qint64 count = 1;
        qint64 requests = 0;
    };

    void selectionChanged(Which which, zwlr_data_control_offer_v1* offer);
    void dropOffer(zwlr_data_control_offer_v1* offer);
    void sourceCancelled(zwlr_data_control_source_v1* source);
    void sourceSend(zwlr_data_control_source_v1* source, const QString& type, int fd);
    void serve();
    void stopServing();

    friend struct DataControlListeners;

    std::shared_ptr<WaylandConnection> m_connection;
    // Everything below is shared with the serving thread's handlers.
    mutable std::mutex m_lock;
    wl_event_queue* m_queue = nullptr;
    // The manager as seen from our queue: what it makes (the device, its offers, our
    // sources) sends its events there.
    zwlr_data_control_manager_v1* m_manager = nullptr;
    zwlr_data_control_device_v1* m_device = nullptr;
    std::array<Selection, 2> m_selections;
    // Offers announced before the selection event names them, with their types.
    QHash<zwlr_data_control_offer_v1*, QStringList> m_offers;
    // Our sources still alive, with what each serves.
    QHash<zwlr_data_control_source_v1*, ClipboardItem> m_served;
    int m_wake = -1; // tells the serving thread to end
    std::thread m_serving;
};

// One of the two selections as a Clipboard (a single item, as on X11). Content marked
// transient or concealed also gets the KDE password-manager hint, as on X11.
class DataControlClipboard final : public Clipboard {
public:
    DataControlClipboard(std::shared_ptr<DataControl> control, DataControl::Which which) : m_control(std::move(control)), m_which(which) {}

    qint64 changeCount() const override { return m_control->changeCount(m_which); }
    QStringList types() const override { return m_control->types(m_which); }
    QList<ClipboardItem> items() const override;
    // None once a read of an offered type got no answer within its bound (the owner busy):
    // each read waits, so the first one that failed ends it.
    std::optional<QList<ClipboardItem>> answeredItems() const override;
    std::optional<QByteArray> data(const QString& type) const override { return m_control->data(m_which, type); }
    // Every send the compositor asks of our source is another client reading it (our own
    // reads answer from memory), so a paste shows it landed.
    std::optional<qint64> requestCount() const override { return m_control->requestCount(m_which); }
    std::optional<QString> plainText() const override;
    void clear() override { m_control->clear(m_which); }
    void write(const QList<ClipboardItem>& items) override;

private:
    std::shared_ptr<DataControl> m_control;
    DataControl::Which m_which;
};

} // namespace tovik::platform
