#pragma once

#include <QByteArray>
#include <memory>
#include <mutex>

namespace tovik::platform {

class X11Display;

// The XSETTINGS manager's block for the default X screen, kept as the server reports each
// change: who owns the screen's _XSETTINGS_S<n> selection (XFixes reports) and the owner's
// _XSETTINGS_SETTINGS property (property reports on its window). Asking reads the reports that
// have come in and sends nothing; the block is fetched again only when one says it changed.
class XSettingsWatch {
public:
    // None without XFixes. `display` is a connection no one else reads events from.
    static std::unique_ptr<XSettingsWatch> start(std::shared_ptr<X11Display> display);
    XSettingsWatch(const XSettingsWatch&) = delete;
    XSettingsWatch& operator=(const XSettingsWatch&) = delete;

    // As the manager last published it; empty without one.
    QByteArray block();
    // The block asked of the server, for one without XFixes: three round trips.
    static QByteArray ask(X11Display& display);

private:
    XSettingsWatch(std::shared_ptr<X11Display> display, int eventBase);
    // Hears the owner's property and fetches its block (none: no manager).
    void follow(unsigned long owner);

    std::shared_ptr<X11Display> m_display;
    int m_eventBase;
    unsigned long m_selection = 0;
    unsigned long m_settings = 0;
    unsigned long m_owner = 0;
    QByteArray m_block;
    std::mutex m_mutex;
};

} // namespace tovik::platform
