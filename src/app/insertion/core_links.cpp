#include "app/insertion/core_links.h"

#include "core/brand/user_folders.h"

#include <QRegularExpression>
#include <QSet>

namespace tovik::insertion {

QString programBundleID()
{
    return QStringLiteral("com.kelm.tovik");
}

bool contextAwarenessSetting()
{
    return true;
}

QString supportDirectory()
{
    const QString path = UserFolders::dataHome() + QStringLiteral("/Tovik");
    UserFolders::makeFolder(path, 0700);
    return path;
}

bool isTerminalApp(const std::optional<QString>& bundleID)
{
    static const QSet<QString> terminals{
        QStringLiteral("xterm"),          QStringLiteral("gnome-terminal"), QStringLiteral("gnome-terminal-server"),
        QStringLiteral("konsole"),        QStringLiteral("org.gnome.terminal"), QStringLiteral("kitty"),
        QStringLiteral("alacritty"),      QStringLiteral("urxvt"),          QStringLiteral("xfce4-terminal"),
        QStringLiteral("tilix"),          QStringLiteral("terminator"),     QStringLiteral("wezterm"),
        QStringLiteral("org.wezfurlong.wezterm"), QStringLiteral("com.apple.terminal"), QStringLiteral("com.googlecode.iterm2"),
    };
    return bundleID && terminals.contains(bundleID->toLower());
}

bool hasTerminalPanel(const std::optional<QString>& bundleID)
{
    static const QSet<QString> editors{QStringLiteral("com.microsoft.VSCode"), QStringLiteral("Code"),
                                       QStringLiteral("com.todesktop.230313mzl4w4u92"), QStringLiteral("Cursor")};
    return bundleID && editors.contains(*bundleID);
}

bool labelsTerminal(const QList<std::optional<QString>>& labels)
{
    static const QRegularExpression word(QStringLiteral("\\bterminal\\b"));
    for (const auto& label : labels) {
        if (!label)
            continue;
        const QString lower = label->toLower();
        if (word.match(lower).hasMatch() || lower.contains(u"xterm"))
            return true;
    }
    return false;
}

} // namespace tovik::insertion
