#pragma once

#include "platform/keys/global_key_source.h"
#include "platform/keys/trigger_command.h"
#include "platform/wayland/sway_ipc.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace tovik::platform {

// The trigger on Wayland, where no client sees another's keys. Two roads lead here: the
// desktop's own key binding running `tovik --trigger down|up|toggle` (handed over to this copy
// and given to trigger()), and on sway bindings this source adds at run time whose `nop` words
// come back as IPC binding events (half a millisecond, nothing spawned). On sway Escape is
// bound only while a dictation is live, so the front application keeps it otherwise.
// Without sway the source only listens: Escape cannot be seen. sway reports a release only
// when its key was the last one pressed, so a key tapped during the hold costs the release;
// the source watches for such taps and takes the next press as the end of the hold.
// sway's events carry no time: a thread of the source's own reads them and stamps each as it
// arrives, so a main thread held at a key (reading the focus) does not stretch a tap into a hold.
class WaylandKeySource final : public QObject, public GlobalKeySource {
    Q_OBJECT
public:
    // `triggerName` answers the stored trigger name ("fn", "rightOption") when the source starts.
    WaylandKeySource(std::optional<QString> swaySocket, std::function<QString()> triggerName);
    ~WaylandKeySource() override;

    bool start() override;
    void stop() override;
    bool isRunning() const override { return m_running; }
    bool isListenOnly() const override { return !m_sway; }
    void setEscapeGrabbed(bool grabbed) override;
    bool isEscapeGrabbed() const override { return m_escapeBound; }
    void setOnEvent(std::function<void(const KeyEvent&)> onEvent) override { m_onEvent = std::move(onEvent); }
    void readPending() override;
    void triggerChanged() override;

    // A command handed over by `tovik --trigger`.
    // `pressedAt`: when the key was pressed (uptime seconds), where the command said; else now.
    void trigger(TriggerCommand command, std::optional<double> pressedAt = std::nullopt);
    // Called once when sway's socket closes (the compositor is gone).
    std::function<void()> onCompositorGone;

    // The key sway names for a stored trigger name ("Super_R" for "fn"); none for an unknown one.
    static std::optional<QString> swayKeyName(const QString& triggerName);
    // The binding commands for a key, in the order they are added.
    static QStringList bindCommands(const QString& swayKey);
    static QStringList unbindCommands(const QString& swayKey);
    // Escape as sway sees it with or without the trigger held.
    static QStringList escapeBindCommands(const QString& swayKey);
    // The modifier keys tapped while the trigger is held (bound only during the hold).
    static QStringList tapBindCommands(const QString& swayKey);
    static QStringList unbindsFor(const QStringList& bindCommands);
    // Where the bindings in place are written down, so a copy that crashed has them removed by the
    // next (SwayBindingRecord::path: empty without a private runtime folder).
    static QString recordPath(const QString& swaySocket);
    // Called when sway will not report the trigger's release (a key was tapped during the hold).
    std::function<void()> onReleaseLost;

private:
    // A binding's word as the reader thread took it off the socket; none when the socket broke.
    struct Arrival {
        std::optional<QString> word;
        double time = 0;
    };
    void startReader();
    void stopReader();
    void readArrived();
    void compositorGone();
    void handleWord(const QString& word, double time);
    void triggerMoved(bool down, double time);
    bool runSway(const QStringList& commands);
    bool bind(const QStringList& binds);
    void unbind(const QStringList& binds);
    void writeRecord();
    void removeStale();

    std::optional<QString> m_swaySocket;
    std::function<QString()> m_triggerName;
    std::function<void(const KeyEvent&)> m_onEvent;
    std::optional<SwayIpc::Connection> m_sway;   // commands
    std::optional<SwayIpc::Connection> m_events; // the binding subscription
    std::thread m_reader;
    int m_wake[2] = {-1, -1}; // written to end the reader
    std::mutex m_arrivedLock;
    QList<Arrival> m_arrived; // under m_arrivedLock
    QString m_boundKey;
    QStringList m_live; // our bindings in sway now
    bool m_releaseLost = false;
    quint32 m_triggerSym = 0;
    bool m_running = false;
    bool m_down = false;
    bool m_escapeBound = false;
};

} // namespace tovik::platform
