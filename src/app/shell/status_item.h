#pragma once

#include "app/pipeline/dictation_controller.h"
#include "core/concurrency/main_timer.h"

#include <QIcon>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>

namespace tovik {

class MenuTarget;

// The program's lasting presence on the desktop: one item in the panel's tray (a
// StatusNotifierItem, or an XEmbed icon where the panel only has those) whose icon shows
// what dictation is doing and whose menu is rebuilt from the target's state each time it is
// about to open. Main thread only; lives as long as the program.
class StatusItem final : public QObject {
    Q_OBJECT
public:
    using Activity = DictationController::Activity;

    // reduceMotion is read each time an animated icon would start.
    StatusItem(MenuTarget& target, std::function<bool()> reduceMotion, QObject* parent = nullptr);
    ~StatusItem() override;

    // Shows the item (idle) in the tray; logs when the desktop has no tray to show it in.
    // Without a tray the icon's frames become the program's window icon, so that what
    // dictation is doing still shows (on the main window's title bar and task list).
    void show();
    // Whether the desktop had a tray to show the item in.
    bool inTray() const { return m_inTray; }
    // Shows the icon of an activity; processing animates its frames every 0.1 s unless the
    // desktop asks for reduced motion.
    void updateIcon(Activity activity);

    // The seal-waiting dot over every frame; the tooltip names it.
    void setDot(bool on);
    bool hasDot() const { return m_dot; }
    int iconFrame() const { return m_iconFrame; }
    int frameCount() const { return int(m_iconFrames.size()); }
    bool isAnimating() const { return m_iconTimer.isValid(); }
    QMenu& menu() { return *m_menu; }
    QSystemTrayIcon& trayIcon() { return m_tray; }

    // Empties the menu and fills it from the target's state (also what opening it does).
    void rebuildMenu();

private:
    void showFrame();

    MenuTarget& m_target;
    std::function<bool()> m_reduceMotion;
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon m_tray;
    QList<QIcon> m_iconFrames;
    int m_iconFrame = 0;
    bool m_dot = false;
    bool m_inTray = true;
    MainTimer m_iconTimer;
};

} // namespace tovik
