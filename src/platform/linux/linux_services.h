#pragma once

#include "platform/accessibility/ax_element.h"
#include "platform/clipboard/clipboard.h"
#include "platform/keys/global_key_source.h"
#include "platform/keys/key_poster.h"
#include "platform/keys/posted_key_ledger.h"
#include "platform/linux/x11_display.h"
#include "platform/workspace/workspace.h"

#include <memory>

namespace tovik::platform {

// The desktop services of an X11 session, made together so that the key source and the
// poster share one posted-key ledger. Needs the GUI application object (the clipboard).
// Without an X display the key source never starts and the workspace finds nothing.
struct LinuxServices {
    std::shared_ptr<X11Display> display;
    std::shared_ptr<PostedKeyLedger> ledger;
    std::unique_ptr<GlobalKeySource> keys;
    std::shared_ptr<KeyPoster> poster;
    std::shared_ptr<KeyboardState> keyboard; // the same object as the poster
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<Clipboard> primary; // the PRIMARY selection, which xterm and its kin paste
    std::unique_ptr<Accessibility> accessibility;
    std::unique_ptr<Workspace> workspace;

    static LinuxServices create();
};

} // namespace tovik::platform
