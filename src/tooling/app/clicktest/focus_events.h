#pragma once

#include <QtGlobal>
#include <vector>

using AtspiAccessible = struct _AtspiAccessible;

namespace tovik::clicktest {

// The focus changes this program sends on the accessibility bus, heard as a screen reader
// hears them: a keyboard walk waits for the one its key caused and reads the element it
// names, instead of sleeping and then searching the whole tree.
class FocusEvents {
public:
    // Listening from the first call on.
    static FocusEvents& shared();

    // How many focus gains of this program were heard so far (any thread).
    quint64 heard() const;
    // On the AT-SPI thread: the elements that gained the focus after the first `mark` were
    // heard, oldest first, each with a reference for the caller. Only the latest few are kept.
    std::vector<AtspiAccessible*> since(quint64 mark) const;

private:
    FocusEvents();
    struct State;
    State* m_state; // lives as long as the process: the listener may fire until its end
};

} // namespace tovik::clicktest
