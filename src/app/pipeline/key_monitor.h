#pragma once

#include "app/insertion/copy_presses.h"
#include "core/concurrency/main_timer.h"
#include "core/settings/setting_enums.h"
#include "platform/keys/global_key_source.h"

#include <functional>

namespace tovik {

// The program's one global keyboard watcher: it turns the session's key events into the
// few the dictation controller needs (the trigger key down and up, Control down and up,
// another key, Escape, the paste-last chord), counts the user's copy and cut presses for
// command mode and ignores the keys the program posts itself. X has no event filter, so
// the two keys it swallows are grabbed: Escape only while a dictation, a command or the
// answer card is live (updateEscapeGrab), and Control+Super+V while it runs.
// The trigger keys: `rightOption` is the right Alt key (Alt_R or ISO_Level3_Shift),
// `fn` the right Super key. Main thread only.
class KeyMonitor {
public:
    struct KeyEvent {
        enum class Kind { control, triggerDown, triggerUp, otherKeyDown, escape, pasteLast };
        Kind kind = Kind::otherKeyDown;
        bool down = false; // control only
        // Uptime seconds when the key moved, by the source's stamp; 0 when not known.
        double time = 0;

        static KeyEvent control(bool down, double time = 0) { return {Kind::control, down, time}; }
        static KeyEvent of(Kind kind, double time = 0) { return {kind, false, time}; }
        // The same report, whenever the key moved.
        bool operator==(const KeyEvent& other) const { return kind == other.kind && down == other.down; }
    };

    explicit KeyMonitor(platform::GlobalKeySource& source);
    ~KeyMonitor();
    KeyMonitor(const KeyMonitor&) = delete;
    KeyMonitor& operator=(const KeyMonitor&) = delete;

    // Starts the key source, or retries every 2 seconds until it starts.
    void start();
    // Stops the source and starts again.
    void restart();
    // Grabs Escape exactly while isSessionLive() answers true (and the source can grab).
    void updateEscapeGrab();
    // Hands on the source's events that have arrived but were not read yet.
    void readPending();
    // Takes the trigger key the user chose now.
    void setTriggerKey(TriggerKey key);

    std::function<void(const KeyEvent&)> onEvent;
    std::function<bool()> isSessionLive = [] { return false; };
    TriggerKey triggerKey;
    bool triggerIsDown = false;
    bool controlIsDown = false;
    CopyPresses copyPresses;

    bool isRunning() const { return m_running; }
    bool isListenOnly() const { return m_listenOnly; }

    // One event of the source; public so that tests can feed the tap directly.
    void handle(const platform::KeyEvent& event);

    static QString describe(const KeyEvent& event);

private:
    bool createTap();
    bool isTriggerSym(quint32 keySym) const;
    bool triggerHeld(platform::KeyModifiers modifiers) const;
    void report(const KeyEvent& event);

    platform::GlobalKeySource& m_source;
    bool m_running = false;
    bool m_listenOnly = false;
    MainTimer m_retry;
};

} // namespace tovik
