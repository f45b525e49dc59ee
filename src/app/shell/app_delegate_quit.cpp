#include "app/pipeline/dictation_controller.h"
#include "app/shell/app_delegate.h"
#include "app/shell/app_links.h"
#include "app/shell/status_menu_state.h"
#include "app/update/update_quit.h"
#include "core/account/account.h"
#include "core/account/invite_code.h"
#include "core/lock/single_instance.h"
#include "core/log/log.h"
#include "core/settings/tovik_settings.h"
#include "core/update/updater.h"

#include <QMessageBox>

namespace tovik {

void AppDelegate::openLinks(const QStringList& urls)
{
    routeLinks(urls, [this](const QUrl& url) {
        if (!needsConfirmation(url)) {
            m_account->handle(url);
            return;
        }
        const std::optional<QString> code = InviteCode::code(url);
        if (!code)
            return m_account->handle(url); // the account logs a link without a code
        auto* ask = new QMessageBox(QMessageBox::Question, QStringLiteral("Use this invite?"), QString(),
                                    QMessageBox::Yes | QMessageBox::No);
        ask->setAttribute(Qt::WA_DeleteOnClose);
        ask->setTextFormat(Qt::PlainText);
        ask->setText(QStringLiteral("A link asks to add the invite code %1 to your account.").arg(*code));
        const LifeToken life = m_life;
        connect(ask, &QMessageBox::finished, this, [this, life, url](int result) {
            if (!life.expired() && result == QMessageBox::Yes)
                m_account->handle(url);
        });
        ask->open();
        ask->raise();
        ask->activateWindow();
    });
}

void AppDelegate::quit()
{
    // The first request wins; a second SIGTERM or menu click during the wait changes nothing.
    if (m_quitting)
        return;
    m_quitting = true;
    Log::info(QStringLiteral("Quitting"));
    // A launch from here on waits for this copy to end rather than handing it its window.
    SingleInstance::shared().markQuitting();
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
