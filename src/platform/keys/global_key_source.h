#pragma once

#include "platform/keys/key_event.h"

#include <functional>

namespace tovik::platform {

// Every key press and release of the session, seen without taking focus. X has no
// filter that removes events, so swallowing is done with passive grabs: Escape only
// while a dictation or command is live, and the paste-last chord (Control+Super+V)
// for as long as the source runs. A source whose grabs were refused only listens.
class GlobalKeySource {
public:
    virtual ~GlobalKeySource() = default;

    // Starts delivering events; false when no event stream could be opened.
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // True when the grabs were refused: keys are seen but never swallowed.
    virtual bool isListenOnly() const = 0;
    // Grabs Escape (so the front application does not see it) or lets it go.
    virtual void setEscapeGrabbed(bool grabbed) = 0;
    virtual bool isEscapeGrabbed() const = 0;
    // Events arrive on the main thread, in the order the server sent them.
    virtual void setOnEvent(std::function<void(const KeyEvent&)> onEvent) = 0;
    // Delivers at once the events that have arrived but were not read yet (before a
    // deadline is judged, so that a key that moved in time counts in time).
    virtual void readPending() {}
    // The user chose another trigger key (a source that binds the key itself binds the new one).
    virtual void triggerChanged() {}
};

// The paste-last chord that the source grabs while it runs: Control+Super and the key
// that types "v".
inline constexpr KeyModifiers pasteLastModifiers = KeyModifiers(KeyModifier::Control) | KeyModifier::Super;

} // namespace tovik::platform
