#include "core/text/terminals.h"

#include "core/text/icu_regex.h"
#include "core/text/unicode_text.h"

namespace tovik::Terminals {

namespace {
QStringList ids(std::initializer_list<const char16_t*> list)
{
    QStringList out;
    for (const auto* id : list)
        out.append(QString::fromUtf16(id));
    return out;
}
} // namespace

const QList<App>& terminalApps()
{
    // clang-format off
    static const QList<App> apps = {
        // The platform's own terminal: Terminal on the Mac, the desktops' terminals here.
        {QStringLiteral("System terminal"), ids({u"com.apple.terminal"}),
         ids({u"org.gnome.terminal", u"gnome-terminal", u"gnome-terminal-server", u"org.gnome.console", u"kgx",
              u"org.kde.konsole", u"konsole", u"xfce4-terminal", u"mate-terminal",
              u"lxterminal", u"qterminal", u"com.gexperts.tilix", u"tilix", u"terminator",
              u"foot", u"org.codeberg.dnkl.foot", u"org.gnome.ptyxis", u"ptyxis",
              u"io.elementary.terminal", u"com.raggesilver.blackbox", u"blackbox"})},
        {QStringLiteral("XTerm"), {}, ids({u"xterm", u"uxterm"}), PasteKey::shiftInsert},
        {QStringLiteral("rxvt-unicode"), {}, ids({u"urxvt", u"rxvt", u"urxvt-unicode"}), PasteKey::shiftInsert},
        {QStringLiteral("st"), {}, ids({u"st", u"st-256color"}), PasteKey::shiftInsert},
        {QStringLiteral("iTerm2"), ids({u"com.googlecode.iterm2"}), {}},
        {QStringLiteral("Warp"), ids({u"dev.warp.warp-stable", u"dev.warp.warp", u"dev.warp.warp-preview"}),
         ids({u"warp", u"warp-terminal"})},
        {QStringLiteral("Ghostty"), ids({u"com.mitchellh.ghostty"}), ids({u"ghostty"})},
        {QStringLiteral("kitty"), ids({u"net.kovidgoyal.kitty"}), ids({u"kitty"})},
        {QStringLiteral("Alacritty"), ids({u"org.alacritty", u"io.alacritty"}), ids({u"alacritty"})},
        {QStringLiteral("Hyper"), ids({u"co.zeit.hyper"}), ids({u"hyper"})},
        {QStringLiteral("WezTerm"), ids({u"com.github.wez.wezterm"}), ids({u"org.wezfurlong.wezterm", u"wezterm"})},
        {QStringLiteral("Rio"), ids({u"com.raphaelamorim.rio"}), ids({u"rio"})},
        {QStringLiteral("Prompt"), ids({u"com.panic.prompt3"}), {}},
        {QStringLiteral("Termius"), ids({u"com.termius-dmg.mac"}), ids({u"termius", u"termius-app"})},
        {QStringLiteral("Wave"), ids({u"dev.commandline.waveterm"}), ids({u"waveterm", u"wave"})},
    };
    // clang-format on
    return apps;
}

const QList<App>& panelEditors()
{
    // clang-format off
    static const QList<App> apps = {
        {QStringLiteral("Visual Studio Code"), ids({u"com.microsoft.VSCode"}), ids({u"code", u"Code", u"code-oss", u"Code - OSS", u"com.visualstudio.code"})},
        {QStringLiteral("Visual Studio Code Insiders"), ids({u"com.microsoft.VSCodeInsiders"}), ids({u"code-insiders", u"Code - Insiders"})},
        {QStringLiteral("VSCodium"), ids({u"com.vscodium"}), ids({u"codium", u"VSCodium", u"com.vscodium.codium"})},
        {QStringLiteral("Cursor"), ids({u"com.todesktop.230313mzl4w4u92"}), ids({u"cursor", u"Cursor"})},
        {QStringLiteral("Windsurf"), ids({u"com.exafunction.windsurf"}), ids({u"windsurf", u"Windsurf"})},
    };
    // clang-format on
    return apps;
}

const QSet<QString>& bundles()
{
    static const QSet<QString> all = [] {
        QSet<QString> set;
        for (const auto& app : terminalApps()) {
            for (const auto& id : app.macBundleIDs)
                set.insert(unicode::lower(id));
            for (const auto& id : app.linuxIDs)
                set.insert(unicode::lower(id));
        }
        return set;
    }();
    return all;
}

bool isTerminalApp(const std::optional<QString>& bundleID)
{
    return bundleID && bundles().contains(unicode::lower(*bundleID));
}

bool hasTerminalPanel(const std::optional<QString>& bundleID)
{
    if (!bundleID)
        return false;
    for (const auto& app : panelEditors())
        if (app.macBundleIDs.contains(*bundleID) || app.linuxIDs.contains(*bundleID))
            return true;
    return false;
}

bool labelsTerminal(const QList<std::optional<QString>>& labels)
{
    static const auto word = IcuRegex::compile(QStringLiteral("\\bterminal\\b"));
    for (const auto& label : labels) {
        if (!label)
            continue;
        const QString lowered = unicode::lower(*label);
        if ((word && word->search(lowered)) || lowered.contains(QStringLiteral("xterm")))
            return true;
    }
    return false;
}

bool namesTerminal(const std::optional<QString>& bundleID, const std::optional<QString>& name)
{
    if (labelsTerminal({bundleID, name}))
        return true;
    return bundleID && unicode::lower(*bundleID).endsWith(QStringLiteral("term"));
}

bool isTerminal(const std::optional<QString>& bundleID, const QList<std::optional<QString>>& focusedLabels)
{
    if (!bundleID)
        return false;
    if (isTerminalApp(bundleID))
        return true;
    if (hasTerminalPanel(bundleID))
        return labelsTerminal(focusedLabels);
    return false;
}

PasteKey pasteKey(const std::optional<QString>& bundleID)
{
    if (!bundleID)
        return PasteKey::controlShiftV;
    const QString lowered = unicode::lower(*bundleID);
    for (const auto& app : terminalApps()) {
        for (const auto& id : app.linuxIDs) {
            if (unicode::lower(id) == lowered)
                return app.paste;
        }
    }
    return PasteKey::controlShiftV;
}

QString pasteKeyName(PasteKey key)
{
    return key == PasteKey::shiftInsert ? QStringLiteral("Shift+Insert") : QStringLiteral("Ctrl+Shift+V");
}

} // namespace tovik::Terminals
