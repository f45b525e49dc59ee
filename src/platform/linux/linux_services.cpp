#include "platform/linux/linux_services.h"

#include "core/log/log.h"
#include "core/settings/tovik_settings.h"
#include "platform/keys/posted_key_ledger.h"
#include "platform/linux/atspi_accessibility.h"
#include "platform/linux/ewmh_workspace.h"
#include "platform/linux/qt_clipboard.h"
#include "platform/linux/x11_display.h"
#include "platform/linux/x11_key_source.h"
#include "platform/linux/xtest_key_poster.h"
#include "platform/wayland/data_control_clipboard.h"
#include "platform/wayland/sway_ipc.h"
#include "platform/wayland/sway_workspace.h"
#include "platform/wayland/typing_key_poster.h"
#include "platform/wayland/local_clipboard.h"
#include "platform/wayland/virtual_keyboard_poster.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_key_source.h"
#include "platform/wayland/xkb_keymap.h"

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
        facts.wlrDataControl = connection->dataControlManager() != nullptr;
        facts.wlrDataControlVersion = int(connection->dataControlVersion());
    }
    return facts;
}

// Our floating surfaces (pill, notes, cards) are titled "Tovik panel" on Wayland; sway would
// tile and focus them, and a paste would land in our own window. One command per rule: over
// IPC a comma ends the rule and runs the rest on the focused window.
const QString swayPanelCriteria = QStringLiteral("[app_id=\"^tovik$\" title=\"^Tovik panel\"]");
const QStringList swayPanelRules{
    QStringLiteral("no_focus ") + swayPanelCriteria,
    QStringLiteral("for_window ") + swayPanelCriteria + QStringLiteral(" floating enable"),
    QStringLiteral("for_window ") + swayPanelCriteria + QStringLiteral(" sticky enable"),
    QStringLiteral("for_window ") + swayPanelCriteria + QStringLiteral(" border none"),
};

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

LinuxServices LinuxServices::create()
{
    std::shared_ptr<WaylandConnection> connection;
    if (!qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty() && QGuiApplication::platformName().startsWith(QStringLiteral("wayland")))
        connection = WaylandConnection::open();
    const BackendChoice choice = chooseBackends(readFacts(connection.get()));
    if (choice.wayland)
        return createWayland(std::move(connection), choice);

    LinuxServices services;
    services.display = X11Display::open();
    services.ledger = std::make_shared<PostedKeyLedger>();
    services.keys = std::make_unique<X11KeySource>(services.ledger);
    auto poster = std::make_shared<XTestKeyPoster>(services.display, services.ledger);
    services.poster = poster;
    services.keyboard = poster;
    services.clipboard = std::make_unique<QtClipboard>(services.display);
    services.primary = std::make_unique<QtClipboard>(services.display, QtClipboard::Selection::primary);
    services.accessibility = std::make_unique<AtspiAccessibility>();
    services.workspace = std::make_unique<EwmhWorkspace>(services.display);
    return services;
}

LinuxServices LinuxServices::createWayland(std::shared_ptr<WaylandConnection> connection, const BackendChoice& choice)
{
    LinuxServices services;
    services.backends = choice;
    services.wayland = connection;
    services.ledger = std::make_shared<PostedKeyLedger>();
    const auto sway = swaySocket();
    auto keys = std::make_unique<WaylandKeySource>(choice.keys == BackendNames::swayIpc ? sway : std::nullopt,
                                                   [] { return rawValue(TovikSettings::triggerKey()); });
    services.m_waylandKeys = keys.get();
    services.keys = std::move(keys);

    std::shared_ptr<VirtualKeyboardPoster> virtualKeyboard;
    std::shared_ptr<XkbKeymap> keymap;
    if (choice.text != BackendNames::none) {
        keymap = userKeymap(*connection);
        if (keymap) {
            virtualKeyboard = std::make_shared<VirtualKeyboardPoster>(connection, keymap);
            services.layout = std::make_shared<XkbKeymapLayoutSource>(keymap);
        }
    }
    if (!virtualKeyboard || !virtualKeyboard->isReady())
        services.backends.text = BackendNames::none;

    auto control = choice.clipboard == BackendNames::none ? nullptr : std::make_shared<DataControl>(connection);
    if (control && control->isReady()) {
        services.clipboard = std::make_unique<DataControlClipboard>(control, DataControl::clipboard);
        // Without it the inserter pastes through the clipboard alone.
        if (control->hasPrimary())
            services.primary = std::make_unique<DataControlClipboard>(control, DataControl::primary);
    } else {
        // Nothing we write would reach the user's clipboard, and a paste would paste whatever is
        // on it: our clipboard stays in memory and the text is typed where a keyboard can type.
        services.clipboard = std::make_unique<LocalClipboard>();
        services.backends.clipboard = BackendNames::none;
        if (services.backends.text != BackendNames::none)
            services.backends.text = BackendNames::typing;
    }
    if (services.backends.text == BackendNames::virtualKeyboard) {
        services.poster = virtualKeyboard;
        services.keyboard = virtualKeyboard;
    } else if (services.backends.text == BackendNames::typing) {
        auto typing = std::make_shared<TypingKeyPoster>(virtualKeyboard, keymap, *services.clipboard);
        services.poster = typing;
        services.keyboard = typing;
    } else {
        auto none = std::make_shared<NoKeyPoster>();
        services.poster = none;
        services.keyboard = none;
    }
    services.accessibility = std::make_unique<AtspiAccessibility>();
    if (sway)
        services.workspace = std::make_unique<SwayWorkspace>(*sway);
    else
        services.workspace = std::make_unique<EwmhWorkspace>(nullptr);

    if (sway)
        if (auto ipc = SwayIpc::Connection::open(*sway))
            ipc->request(SwayIpc::runCommand, swayPanelRules.join(QStringLiteral("; ")).toUtf8());
    Log::info(services.backends.logLine());
    Log::info(sway ? QStringLiteral("Wayland: the pointer is seen only over Tovik's own windows; panels follow the primary screen")
                   : QStringLiteral("Wayland: the pointer is seen only over Tovik's own windows and the front window only "
                                    "through accessibility; panels follow the primary screen"));
    return services;
}

void LinuxServices::trigger(TriggerCommand command)
{
    if (m_waylandKeys)
        m_waylandKeys->trigger(command);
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
