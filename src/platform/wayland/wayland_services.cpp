#include "platform/wayland/wayland_services.h"

#include "core/log/log.h"
#include "core/settings/tovik_settings.h"
#include "platform/linux/atspi_accessibility.h"
#include "platform/linux/desktop_notifications.h"
#include "platform/linux/ewmh_workspace.h"
#include "platform/linux/linux_services.h"
#include "platform/wayland/data_control_clipboard.h"
#include "platform/wayland/evdev_key_source.h"
#include "platform/wayland/global_shortcuts_source.h"
#include "platform/wayland/kglobalaccel_source.h"
#include "platform/wayland/local_clipboard.h"
#include "platform/wayland/portal_backends.h"
#include "platform/wayland/portal_request.h"
#include "platform/wayland/remote_desktop_keyboard.h"
#include "platform/wayland/restore_token_file.h"
#include "platform/wayland/sway_ipc.h"
#include "platform/wayland/layer_panel_surface.h"
#include "platform/wayland/sway_panels.h"
#include "platform/wayland/sway_windows.h"
#include "platform/wayland/sway_workspace.h"
#include "platform/wayland/typing_key_poster.h"
#include "platform/wayland/virtual_keyboard_poster.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_key_source.h"
#include "platform/wayland/withheld_panel_surfaces.h"
#include "platform/wayland/xkb_keymap.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>

namespace tovik::platform {

namespace {

// Where nothing can post keys: every post fails, so insertion says so instead of pretending.
class NoKeyPoster final : public KeyPoster, public KeyboardState {
public:
    bool post(const KeyStroke&) override { return false; }
    KeyModifiers modifiers() const override { return {}; }
    bool isKeyDown(quint32) const override { return false; }
};

std::optional<QString> swaySocket()
{
    const QString path = qEnvironmentVariable("SWAYSOCK");
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

// kglobalaccel hears keys only where KWin hosts it: a copy started elsewhere (its bus service
// can start it on any desktop) grabs X keys alone, so only one already running on KDE counts.
bool kdeGlobalAccelOffered(const QDBusConnection& bus, const QString& desktop)
{
    const bool kde = desktop.split(u':').contains(QStringLiteral("KDE"), Qt::CaseInsensitive);
    const bool running = bus.interface() && bus.interface()->isServiceRegistered(KGlobalAccelSource::service).value();
    if (running && !kde)
        Log::info(QStringLiteral("Wayland: kglobalaccel runs, but on %1, not KDE: not used")
                      .arg(desktop.isEmpty() ? QStringLiteral("an unnamed desktop") : desktop));
    else if (kde && !running)
        Log::info(QStringLiteral("Wayland: KDE's kglobalaccel is not on the session bus: the shortcut portal is asked instead"));
    return running && kde;
}

} // namespace

SessionFacts readFacts(const WaylandConnection* connection)
{
    SessionFacts facts;
    facts.waylandDisplay = !qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty();
    facts.qtOnWayland = QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
    facts.swaySocket = swaySocket().has_value();
    facts.desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    if (connection) {
        facts.seat = connection->seat() != nullptr;
        facts.virtualKeyboard = connection->virtualKeyboardManager() != nullptr;
        facts.wlrDataControl = connection->wlrDataControl();
        facts.wlrDataControlVersion = connection->wlrDataControlVersion();
        facts.extDataControl = connection->extDataControl();
        facts.layerShell = LayerPanelSurfaces::offered(*connection);
    }
    // The portals are asked only where the compositor gives no road of its own: each answer
    // is a blocking call at start.
    if (facts.waylandDisplay && facts.qtOnWayland) {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        // The front end answers for any desktop's backend: only the current desktop's is used.
        const QList<PortalBackend> backends = bus.isConnected() ? readPortalBackends(portalBackendFolders()) : QList<PortalBackend>();
        const bool configured = portalsConfigured(facts.desktop);
        const auto ours = [&](const QString& interface, bool answers) {
            const bool served = servedByDesktop(backends, interface, facts.desktop, configured);
            if (answers && !served)
                Log::info(QStringLiteral("Wayland: the portal's %1 comes from another desktop's backend, not %2's: not used")
                              .arg(interface.section(u'.', -1), facts.desktop));
            return answers && served;
        };
        if (bus.isConnected() && !facts.swaySocket) {
            facts.kdeGlobalAccel = kdeGlobalAccelOffered(bus, facts.desktop);
            facts.globalShortcutsPortal = ours(Portal::globalShortcuts, Portal::interfaceVersion(bus, Portal::globalShortcuts) > 0);
            if (!facts.globalShortcutsPortal && facts.desktop.split(u':').contains(QStringLiteral("GNOME"), Qt::CaseInsensitive))
                Log::info(QStringLiteral("Wayland: GNOME's portal has no GlobalShortcuts before GNOME 48: the key comes from a "
                                         "custom shortcut running tovik --trigger toggle (GNOME Settings, Keyboard)"));
        }
        // Key devices only where the user asked for them, and only where nothing better hears the key.
        if (!facts.swaySocket && !facts.globalShortcutsPortal && TovikSettings::readKeyDevices())
            facts.keyDevices = !EvdevKeySource::readableKeyboards().isEmpty();
        if (bus.isConnected() && !(facts.virtualKeyboard && facts.seat))
            facts.remoteDesktopKeyboard = ours(
                Portal::remoteDesktop,
                (Portal::property(bus, Portal::remoteDesktop, QStringLiteral("AvailableDeviceTypes")).toUInt() & 1) != 0);
    }
    return facts;
}

namespace {

std::shared_ptr<XkbKeymap> userKeymap(const WaylandConnection& connection)
{
    // The seat's keymap is the user's own; without a keyboard on the seat yet, the layout
    // names of the environment (XKB_DEFAULT_*) or xkbcommon's defaults.
    if (const auto& text = connection.seatKeymap())
        if (auto keymap = XkbKeymap::fromText(*text))
            return keymap;
    return XkbKeymap::fromNames({});
}

} // namespace

LinuxServices LinuxServices::createWayland(std::shared_ptr<WaylandConnection> connection, const BackendChoice& choice)
{
    LinuxServices services;
    services.backends = choice;
    services.wayland = connection;
    services.ledger = std::make_shared<PostedKeyLedger>();
    const auto sway = swaySocket();
    services.m_portalRefusals = std::make_shared<PortalRefusals>();
    const auto triggerName = [] { return rawValue(TovikSettings::triggerKey()); };
    if (choice.keys == BackendNames::kdeGlobalAccel) {
        auto keys = std::make_unique<KGlobalAccelSource>(QDBusConnection::sessionBus(), triggerName);
        keys->onRefused = [refusals = services.m_portalRefusals](const QString& why) { (*refusals)(QStringLiteral("shortcut"), why); };
        services.m_kdeKeys = keys.get();
        services.keys = std::move(keys);
    } else if (choice.keys == BackendNames::globalShortcuts) {
        auto keys = std::make_unique<GlobalShortcutsSource>(QDBusConnection::sessionBus(), triggerName);
        keys->onRefused = [refusals = services.m_portalRefusals](const QString& why) { (*refusals)(QStringLiteral("shortcut"), why); };
        services.m_portalKeys = keys.get();
        services.keys = std::move(keys);
    } else if (choice.keys == BackendNames::keyDevices) {
        services.keys = std::make_unique<EvdevKeySource>(EvdevKeySource::readableKeyboards(), triggerName);
    } else {
        auto keys = std::make_unique<WaylandKeySource>(choice.keys == BackendNames::swayIpc ? sway : std::nullopt, triggerName);
        services.m_waylandKeys = keys.get();
        services.keys = std::move(keys);
    }

    const bool portalKeyboard = choice.text == BackendNames::remoteDesktop || choice.text == BackendNames::remoteDesktopTyping;
    std::shared_ptr<VirtualKeyboardPoster> virtualKeyboard;
    std::shared_ptr<XkbKeymap> keymap;
    if (choice.text != BackendNames::none) {
        keymap = userKeymap(*connection);
        if (keymap) {
            if (!portalKeyboard)
                virtualKeyboard = std::make_shared<VirtualKeyboardPoster>(connection, keymap);
            services.layout = std::make_shared<XkbKeymapLayoutSource>(keymap);
        }
    }
    if (!portalKeyboard && (!virtualKeyboard || !virtualKeyboard->isReady()))
        services.backends.text = BackendNames::none;
    if (portalKeyboard && !keymap)
        services.backends.text = BackendNames::none;

    auto control = choice.clipboard == BackendNames::none ? nullptr : std::make_shared<DataControl>(connection);
    if (control && control->isReady()) {
        services.clipboard = std::make_unique<DataControlClipboard>(control, DataControl::clipboard);
        services.backends.primary = control->hasPrimary();
        // Without it the inserter pastes through the clipboard alone.
        if (control->hasPrimary())
            services.primary = std::make_unique<DataControlClipboard>(control, DataControl::primary);
    } else {
        // Nothing we write would reach the user's clipboard, and a paste would paste whatever is
        // on it: our clipboard stays in memory and the text is typed where a keyboard can type.
        services.clipboard = std::make_unique<LocalClipboard>();
        services.backends.clipboard = BackendNames::none;
        services.backends.primary = false;
        if (services.backends.text == BackendNames::virtualKeyboard)
            services.backends.text = BackendNames::typing;
        else if (services.backends.text == BackendNames::remoteDesktop)
            services.backends.text = BackendNames::remoteDesktopTyping;
    }
    if (services.backends.text == BackendNames::virtualKeyboard) {
        services.poster = virtualKeyboard;
        services.keyboard = virtualKeyboard;
    } else if (services.backends.text == BackendNames::typing) {
        auto typing = std::make_shared<TypingKeyPoster>(virtualKeyboard, keymap, *services.clipboard);
        services.poster = typing;
        services.keyboard = typing;
    } else if (services.backends.text == BackendNames::remoteDesktop || services.backends.text == BackendNames::remoteDesktopTyping) {
        const bool typing = services.backends.text == BackendNames::remoteDesktopTyping;
        const RestoreTokenFile file = RestoreTokenFile::standard();
        RemoteDesktopKeyboard::TokenStore tokens{[file] { return file.load(); }, [file](const QString& token) { file.save(token); }};
        auto portal = std::make_shared<RemoteDesktopKeyboard>(QDBusConnection::sessionBus(), keymap,
                                                              typing ? services.clipboard.get() : nullptr, tokens);
        portal->onRefused = [refusals = services.m_portalRefusals](const QString& why) { (*refusals)(QStringLiteral("keyboard"), why); };
        // One consent for the program's life, asked now rather than at the first dictation.
        portal->start();
        services.poster = portal;
        services.keyboard = portal;
    } else {
        auto none = std::make_shared<NoKeyPoster>();
        services.poster = none;
        services.keyboard = none;
    }
    services.accessibility = std::make_unique<AtspiAccessibility>();
    if (sway) {
        services.workspace = std::make_unique<SwayWorkspace>(*sway);
        if (!SwayWindows::addRules(*sway))
            Log::info(QStringLiteral("Wayland: sway did not take the rule that floats Tovik's windows; a tiled one may be cut"));
    } else
        services.workspace = std::make_unique<EwmhWorkspace>(nullptr);

    // Layer surfaces never take the keyboard and stand where they are put; on sway its rules
    // keep the panels' windows floating and unfocused; elsewhere no panel maps at all.
    if (choice.panels == BackendNames::layerShell)
        services.panels = std::make_shared<LayerPanelSurfaces>(connection);
    else if (choice.panels == BackendNames::swayWindows && sway)
        SwayPanels::addRules(*sway);
    else {
        services.panels = std::make_shared<WithheldPanelSurfaces>();
        services.notifications = std::make_shared<DesktopNotifications>();
    }
    Log::info(services.backends.logLine());
    Log::info(choice.panels == BackendNames::layerShell ? QStringLiteral("Wayland: panels on layer-shell surfaces")
              : choice.panels == BackendNames::swayWindows
                  ? QStringLiteral("Wayland: panels as floating windows (no layer shell offered)")
                  : QStringLiteral("Wayland: no layer shell, and a window of ours would take the keyboard: "
                                   "the pill is not shown, notices go to the desktop's notifications"));
    Log::info(sway ? QStringLiteral("Wayland: the pointer is seen only over Tovik's own windows; panels follow the primary screen")
                   : QStringLiteral("Wayland: the pointer is seen only over Tovik's own windows and the front window only "
                                    "through accessibility; panels follow the primary screen"));
    return services;
}

void LinuxServices::trigger(TriggerCommand command, std::optional<double> pressedAt)
{
    if (m_waylandKeys)
        m_waylandKeys->trigger(command, pressedAt);
    if (m_portalKeys)
        m_portalKeys->trigger(command, pressedAt);
    if (m_kdeKeys)
        m_kdeKeys->trigger(command, pressedAt);
}

bool LinuxServices::configureShortcut()
{
    return m_portalKeys && m_portalKeys->configure();
}

void LinuxServices::PortalRefusals::operator()(const QString& what, const QString& why)
{
    if (then)
        then(what, why);
    else
        early.append({what, why});
}

void LinuxServices::setOnPortalRefused(PortalRefusal then)
{
    if (!m_portalRefusals)
        return;
    m_portalRefusals->then = std::move(then);
    for (const auto& [what, why] : std::exchange(m_portalRefusals->early, {}))
        m_portalRefusals->then(what, why);
}

void LinuxServices::setOnReleaseLost(std::function<void()> then)
{
    if (!m_waylandKeys)
        return;
    m_waylandKeys->onReleaseLost = [once = std::make_shared<std::function<void()>>(std::move(then))] {
        if (*once)
            std::exchange(*once, {})();
    };
}

void LinuxServices::setOnCompositorGone(std::function<void()> then)
{
    if (!wayland)
        return;
    auto once = std::make_shared<std::function<void()>>(std::move(then));
    const auto fire = [once] {
        if (*once)
            std::exchange(*once, {})();
    };
    wayland->onGone = fire;
    if (m_waylandKeys)
        m_waylandKeys->onCompositorGone = fire;
}

} // namespace tovik::platform
