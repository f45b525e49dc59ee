#include "app/pipeline/dictation_controller.h"
#include "app/shell/app_delegate.h"
#include "app/shell/app_links.h"
#include "app/shell/status_menu_state.h"
#include "app/update/update_quit.h"
#include "core/account/account.h"
#include "core/log/log.h"
#include "core/settings/tovik_settings.h"
#include "core/update/updater.h"

namespace tovik {

void AppDelegate::openLinks(const QStringList& urls)
{
    routeLinks(urls, [this](const QUrl& url) { m_account->handle(url); });
}

void AppDelegate::quit()
{
    // The first request wins; a second SIGTERM or menu click during the wait changes nothing.
    if (m_quitting)
        return;
    m_quitting = true;
    Log::info(QStringLiteral("Quitting"));
    UpdateQuit::quit();
}

void AppDelegate::restartToUpdate()
{
    m_restart.restartToUpdate();
}

void AppDelegate::downloadUpdate()
{
    Updater::shared().openDownloadPage();
}

void AppDelegate::checkForUpdate()
{
    if (isQA())
        return;
    Updater::shared().check();
}

void AppDelegate::pasteLast()
{
    if (m_controller)
        m_controller->pasteLast();
}

void AppDelegate::signOut()
{
    m_account->signOut();
}

StatusMenuState AppDelegate::statusMenuState() const
{
    return StatusMenu::currentState(m_account->isSignedIn(), m_account->email(), Updater::shared().state(),
                                    m_permissions.mic == Permissions::Status::granted,
                                    [] { return Permissions::Readings::desktop().accessibility(); });
}

} // namespace tovik
