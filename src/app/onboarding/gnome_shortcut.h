#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace tovik {

// The gsettings command, as a seam: the arguments go to it as they are (no shell).
class GSettingsTool {
public:
    struct Result {
        bool ran = false; // false: not installed, or it did not finish
        int exitCode = 0;
        QString out;
        QString error;
    };
    virtual ~GSettingsTool() = default;
    virtual Result run(const QStringList& arguments) = 0;
};

// The real one, waiting a few seconds at most.
class ProcessGSettingsTool final : public GSettingsTool {
public:
    Result run(const QStringList& arguments) override;
};

// GNOME's custom keyboard shortcut that runs `tovik --trigger toggle`, made for the user where
// the desktop hands Tovik no key itself.
namespace GnomeShortcut {

inline const QString schema = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys");
// Ours among the user's custom shortcuts: a path of its own, so it is found again and never
// taken for one of theirs.
inline const QString path = QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/tovik/");

// Offered on GNOME (`currentDesktop` is XDG_CURRENT_DESKTOP) when no GlobalShortcuts portal answers.
bool offered(const QString& currentDesktop, bool portalAnswers);

// The command the shortcut runs: `executable` quoted for the desktop's command line.
QString command(const QString& executable);

struct Outcome {
    bool made = false;
    QString message; // what the user is told, true either way
};
// Writes ours (name, command, keys) and appends its path to the user's list, leaving theirs
// as they are; where ours is listed already, only its keys and command are written again.
Outcome make(GSettingsTool& tool, const QString& executable, const QString& keys);

// The keys ours is made with, and how the user reads them ("Super+Alt+D").
inline const QString keys = QStringLiteral("<Super><Alt>d");
QString readable(const QString& keys);

// Set by the start-up where the offer stands; empty elsewhere (Settings then shows none).
// Main thread only.
std::function<Outcome()>& offer();

} // namespace GnomeShortcut

} // namespace tovik
