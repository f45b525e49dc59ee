#include "app/shell/status_item.h"

#include "app/celebrations/seal_waiting_dot.h"
#include "app/design/duzazur_menu_bar.h"
#include "app/shell/menu_target.h"
#include "app/shell/status_menu.h"
#include "core/brand/brand.h"
#include "core/log/log.h"
#include "core/settings/tovik_settings.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>

namespace tovik {

namespace {

constexpr double frameInterval = 0.1;

QList<QIcon> iconsOf(const QList<DuzazurMenuBar::Look>& looks)
{
    QList<QIcon> icons;
    for (const DuzazurMenuBar::Look& look : looks)
        icons.append(DuzazurMenuBar::icon(look));
    return icons;
}

// Drawn once and shared: the same images serve every change of activity.
const QList<QIcon>& framesOf(DictationController::Activity activity)
{
    using Activity = DictationController::Activity;
    static const QList<QIcon> idle = iconsOf({DuzazurMenuBar::idleLook()});
    static const QList<QIcon> listening = iconsOf({DuzazurMenuBar::listeningLook()});
    static const QList<QIcon> processing = iconsOf(DuzazurMenuBar::processingLooks());
    switch (activity) {
    case Activity::listening:
        return listening;
    case Activity::processing:
        return processing;
    case Activity::idle:
        break;
    }
    return idle;
}

} // namespace

StatusItem::StatusItem(MenuTarget& target, std::function<bool()> reduceMotion, QObject* parent)
    : QObject(parent)
    , m_target(target)
    , m_reduceMotion(std::move(reduceMotion))
    , m_menu(std::make_unique<QMenu>())
{
    m_tray.setToolTip(Brand::name());
    updateIcon(Activity::idle);
    m_tray.setContextMenu(m_menu.get());
    connect(m_menu.get(), &QMenu::aboutToShow, this, &StatusItem::rebuildMenu);
    // A panel that reads the menu over D-Bus may show it without asking first: the key's
    // line follows the stored key whoever changes it.
    TovikSettings::observe(this, [this] { rebuildMenu(); }, TovikSettings::triggerKey);
    // A click opens the menu, as on a panel that shows it for any click. A panel that reads
    // the menu over D-Bus opens it by itself.
    connect(&m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && !m_menu->platformMenu())
            m_menu->popup(QCursor::pos());
    });
}

StatusItem::~StatusItem()
{
    m_iconTimer.invalidate();
}

void StatusItem::show()
{
    m_inTray = QSystemTrayIcon::isSystemTrayAvailable();
    if (!m_inTray)
        Log::info(QStringLiteral("Status item: this desktop shows no tray; the main window opens at start and its menus "
                                 "hold the status menu"));
    m_tray.show();
    showFrame();
}

void StatusItem::updateIcon(Activity activity)
{
    m_iconTimer.invalidate();
    m_iconFrames = framesOf(activity);
    m_iconFrame = 0;
    showFrame();
    if (m_iconFrames.size() < 2 || (m_reduceMotion && m_reduceMotion()))
        return;
    QPointer<StatusItem> self(this);
    m_iconTimer = MainTimer::repeating(frameInterval, [self] {
        if (!self || self->m_iconFrames.isEmpty())
            return;
        self->m_iconFrame = (self->m_iconFrame + 1) % int(self->m_iconFrames.size());
        self->showFrame();
    });
}

void StatusItem::setDot(bool on)
{
    if (m_dot == on)
        return;
    m_dot = on;
    m_tray.setToolTip(on ? Brand::name() + QStringLiteral(" – ") + SealWaitingDot::label : Brand::name());
    showFrame();
}

void StatusItem::showFrame()
{
    const QIcon& frame = m_iconFrames.at(m_iconFrame);
    const QIcon icon = m_dot ? SealWaitingDot::drawn(frame) : frame;
    m_tray.setIcon(icon);
    if (!m_inTray)
        QGuiApplication::setWindowIcon(icon);
}

void StatusItem::rebuildMenu()
{
    m_menu->clear();
    fillMenu(*m_menu, StatusMenu::rows(m_target.statusMenuState()), m_target);
}

} // namespace tovik
