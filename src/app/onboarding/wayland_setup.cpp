#include "app/onboarding/wayland_setup.h"

namespace tovik::WaylandSetup {

using platform::BackendNames::none;
using platform::BackendNames::swayIpc;
using platform::BackendNames::triggerCommand;

namespace {

bool desktopIs(const QString& desktop, QStringView name)
{
    return desktop.split(u':').contains(name.toString(), Qt::CaseInsensitive);
}

} // namespace

QStringList bindingLines(const QString& desktop, const QString& swayKey)
{
    if (desktopIs(desktop, u"Hyprland"))
        return {QStringLiteral("bind = , %1, exec, tovik --trigger down").arg(swayKey),
                QStringLiteral("bindr = , %1, exec, tovik --trigger up").arg(swayKey)};
    if (desktopIs(desktop, u"sway") || desktop.isEmpty())
        return {QStringLiteral("bindsym --no-repeat %1 exec tovik --trigger down").arg(swayKey),
                QStringLiteral("bindsym --release %1 exec tovik --trigger up").arg(swayKey)};
    return {};
}

QString triggerHelp(const platform::BackendChoice& choice, const QString& swayKey)
{
    if (choice.keys == platform::BackendNames::globalShortcuts)
        return QStringLiteral("Your desktop holds the dictation shortcut for Tovik (offered as %1). Change the key with "
                              "Change Key, or in your desktop's shortcut settings.").arg(swayKey);
    if (choice.keys == platform::BackendNames::kdeGlobalAccel)
        return QStringLiteral("KDE holds the dictation shortcut for Tovik (%1). Change it in System Settings, "
                              "Shortcuts, Tovik.").arg(swayKey);
    if (choice.keys == platform::BackendNames::keyDevices)
        return QStringLiteral("Tovik reads %1 from your keyboard's devices, as you asked in Settings. The key still "
                              "reaches the app in front, and Esc can't be kept from it.").arg(swayKey);
    if (choice.keys == swayIpc)
        return QStringLiteral("Tovik binds %1 in sway while it runs. To bind it in your sway config instead:\n").arg(swayKey)
               + bindingLines(QStringLiteral("sway"), swayKey).join(u'\n');
    if (desktopIs(choice.desktop, u"GNOME"))
        return QStringLiteral("Wayland lets no app see your keys. In GNOME Settings, open Keyboard, View and Customize "
                              "Shortcuts, Custom Shortcuts, add one with the command “tovik --trigger toggle” and "
                              "press your key: once to start, once to stop.");
    const QStringList lines = bindingLines(choice.desktop, swayKey);
    if (!lines.isEmpty())
        return QStringLiteral("Wayland lets no app see your keys. Add these lines to your desktop's config:\n")
               + lines.join(u'\n');
    return QStringLiteral("Wayland lets no app see your keys. Bind a key in your desktop's shortcut settings to run "
                          "“tovik --trigger down” when pressed and “tovik --trigger up” when released (or "
                          "“tovik --trigger toggle”, once to start and once to stop).");
}

QString keyDevicesDetail(const QString& trigger)
{
    // Opt-in only: a program reading the key devices could read every key typed on the machine.
    return QStringLiteral("Where the desktop hands Tovik no key, Tovik reads %1 and Esc straight from your keyboard; "
                          "no other key is acted on. Needs read access to /dev/input (usually the input group). "
                          "Counts from Tovik's next start.").arg(trigger);
}

QString backendsLine(const platform::BackendChoice& choice)
{
    return QStringLiteral("Keys via %1, text via %2, clipboard via %3.").arg(choice.keys, choice.text, choice.clipboard);
}

namespace {

// The start notices, first match wins: what this desktop's services leave the user without.
struct StartCase {
    bool (*applies)(const platform::BackendChoice&);
    const char16_t* title;
    const char16_t* detail;
};

constexpr StartCase kStartCases[] = {
    {[](const platform::BackendChoice& c) { return c.clipboard == none && platform::typesText(c); },
     u"Tovik types instead of pasting here",
     u"This desktop doesn't let apps set the clipboard, so yours is left alone. "
     u"Text your keyboard layout can't type stays in History."},
    {[](const platform::BackendChoice& c) { return c.clipboard == none; },
     u"Tovik can't type into other apps here",
     u"This desktop lets apps neither type nor set the clipboard. Your words stay in History; copy them from there."},
    {[](const platform::BackendChoice& c) { return c.text == none; },
     u"Tovik can't type into other apps here",
     u"This desktop offers apps no virtual keyboard and no remote-desktop keyboard. "
     u"Each dictation is copied; paste it with Ctrl+V."},
    {[](const platform::BackendChoice& c) { return c.keys == triggerCommand; },
     u"Bind your dictation key",
     u"Wayland lets no app see your keys. Settings shows the binding that runs “tovik --trigger” for this desktop."},
};

} // namespace

std::optional<Notice> startNotice(const platform::BackendChoice& choice)
{
    if (!choice.wayland)
        return std::nullopt;
    for (const StartCase& c : kStartCases) {
        if (!c.applies(choice))
            continue;
        Notice notice;
        notice.icon = {Notice::Icon::Kind::warning, {}};
        notice.duration = 10.0;
        notice.title = QString::fromUtf16(c.title);
        notice.detail = QString::fromUtf16(c.detail);
        return notice;
    }
    return std::nullopt;
}

Notice compositorGoneNotice()
{
    Notice notice;
    notice.icon = {Notice::Icon::Kind::warning, {}};
    notice.title = QStringLiteral("The desktop's compositor went away");
    notice.detail = QStringLiteral("Tovik can no longer see your key or type. Quit and reopen Tovik; your words so far are in History.");
    notice.waits = true;
    return notice;
}

Notice releaseLostNotice(const QString& trigger)
{
    Notice notice;
    notice.icon = {Notice::Icon::Kind::warning, {}};
    notice.title = QStringLiteral("Press %1 again to finish").arg(trigger);
    notice.detail = QStringLiteral("A key tapped while you held %1 kept its release from Tovik, so the dictation "
                                   "goes on. Press %1 once more to end it; nothing you said is lost.").arg(trigger);
    notice.duration = 10.0;
    return notice;
}

Notice portalRefusedNotice(const QString& what, const QString& why)
{
    Notice notice;
    notice.icon = {Notice::Icon::Kind::warning, {}};
    notice.waits = true;
    if (what == QStringLiteral("keyboard")) {
        notice.title = QStringLiteral("Tovik can't type into other apps");
        notice.detail = QStringLiteral("The desktop did not allow Tovik's keyboard (%1). Your words stay in History; "
                                       "quit and reopen Tovik to be asked again.").arg(why);
    } else {
        notice.title = QStringLiteral("Tovik can't see your dictation key");
        notice.detail = QStringLiteral("The desktop did not take Tovik's shortcut (%1). Bind a key to “tovik --trigger "
                                       "toggle” in your desktop's shortcut settings, or reopen Tovik to be asked again.").arg(why);
    }
    return notice;
}

} // namespace tovik::WaylandSetup
