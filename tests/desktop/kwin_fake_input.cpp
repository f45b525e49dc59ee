#include "kwin_fake_input.h"

#include "fake-input-client.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstring>
#include <wayland-client.h>

namespace tovik::desktop {

namespace {

// KWin admits the fake input for the program whose desktop file's Exec is its executable.
bool writeDesktopFile()
{
    const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/tovik-test-keyboard.desktop"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Tovik test keyboard\nExec=%1\nNoDisplay=true\n"
                              "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n")
                   .arg(QCoreApplication::applicationFilePath())
                   .toUtf8());
    return file.flush();
}

} // namespace

KWinFakeInput::KWinFakeInput()
{
    if (!writeDesktopFile()) {
        m_error = QStringLiteral("the desktop file could not be written");
        return;
    }
    m_display = wl_display_connect(nullptr);
    if (!m_display) {
        m_error = QStringLiteral("no Wayland display");
        return;
    }
    m_registry = wl_display_get_registry(m_display);
    static const wl_registry_listener listener{&KWinFakeInput::onGlobal, &KWinFakeInput::onGlobalRemove};
    wl_registry_add_listener(m_registry, &listener, this);
    wl_display_roundtrip(m_display);
    if (!m_input) {
        m_error = QStringLiteral("KWin offers no org_kde_kwin_fake_input");
        return;
    }
    org_kde_kwin_fake_input_authenticate(m_input, "Tovik test", "keys for the desktop test");
    if (wl_display_roundtrip(m_display) < 0)
        m_error = QStringLiteral("KWin closed the connection");
}

KWinFakeInput::~KWinFakeInput()
{
    if (m_input)
        org_kde_kwin_fake_input_destroy(m_input);
    if (m_registry)
        wl_registry_destroy(m_registry);
    if (m_display)
        wl_display_disconnect(m_display);
}

void KWinFakeInput::onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    auto* self = static_cast<KWinFakeInput*>(data);
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        self->m_input = static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

void KWinFakeInput::key(uint32_t code, bool down)
{
    if (!m_input)
        return;
    org_kde_kwin_fake_input_keyboard_key(m_input, code, down ? 1 : 0);
    wl_display_roundtrip(m_display);
}

} // namespace tovik::desktop
