#pragma once

#include "platform/keys/global_key_source.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace tovik::platform {

// Turns the kernel's input_event records, as a key device delivers them, into the trigger's
// press and release and Escape's press; every other key is dropped here, unread. Repeats
// are no new press. A record split across reads is kept until it is whole.
class EvdevKeyReader {
public:
    explicit EvdevKeyReader(quint32 triggerKeySym);
    QList<KeyEvent> feed(const QByteArray& bytes);

    // The kernel's code for a trigger's key symbol; 0 for none we know.
    static quint16 keyCodeOf(quint32 keySym);

private:
    quint32 m_triggerSym;
    quint16 m_triggerCode;
    QByteArray m_partial;
    bool m_down = false;
};

// The trigger read straight from the key devices (/dev/input/event*), only where the user
// opted in and the devices can be read (the `input` group or an ACL the user set up). Nothing
// is grabbed: the keys still reach the focused application, and Escape cannot be taken.
class EvdevKeySource final : public QObject, public GlobalKeySource {
    Q_OBJECT
public:
    // `devices` are the paths to read; `triggerName` answers the stored trigger name.
    EvdevKeySource(QStringList devices, std::function<QString()> triggerName);
    ~EvdevKeySource() override;

    bool start() override;
    void stop() override;
    bool isRunning() const override { return !m_open.empty(); }
    bool isListenOnly() const override { return true; }
    void setEscapeGrabbed(bool) override {}
    bool isEscapeGrabbed() const override { return false; }
    void setOnEvent(std::function<void(const KeyEvent&)> onEvent) override { m_onEvent = std::move(onEvent); }
    void triggerChanged() override;

    // The event devices under `folder` that this user can read and that have keys.
    static QStringList readableKeyboards(const QString& folder = QStringLiteral("/dev/input"));

private:
    struct Device {
        int fd = -1;
        std::unique_ptr<QSocketNotifier> notifier;
        std::unique_ptr<EvdevKeyReader> reader;
    };
    void read(Device& device);

    QStringList m_devices;
    std::function<QString()> m_triggerName;
    std::function<void(const KeyEvent&)> m_onEvent;
    std::vector<std::unique_ptr<Device>> m_open;
};

} // namespace tovik::platform
