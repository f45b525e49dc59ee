#include "app/design/calm_controls.h"
#include "app/design/settings_buttons.h"
#include "app/design/settings_rows.h"
#include "app/settings/settings_pages.h"
#include "core/account/account.h"
#include "core/brand/brand.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

QString accountEmailText(const std::optional<QString>& email)
{
    if (!email)
        return QStringLiteral("Signed in");
    // Accounts made with an invite code carry an address of this domain that never gets mail.
    if (email->endsWith(QStringLiteral("@invite.") + Brand::webHost()))
        return QStringLiteral("Signed in with an invite");
    return *email;
}

View SettingsAccountPage(Account& account, const std::optional<QString>& busy, bool admin, std::function<void()> onSignIn,
                         const OpenModal& open)
{
    if (!account.isSignedIn())
        return SettingsCard(
            24, {SettingsRow({.title = QStringLiteral("Not signed in"),
                              .detail = SettingsDetail(QStringLiteral(
                                  "Dictation runs on your computer. Sign in for AI polish, or use an invite code.")),
                              .last = true,
                              .control = SettingsButton(QStringLiteral("Sign in"), std::nullopt, CalmButtonStyle::Primary, true, 208,
                                                        std::move(onSignIn))})});
    std::vector<View> rows{
        SettingsRow({.title = QStringLiteral("Email"), .control = SettingsValue(accountEmailText(account.email()))}),
    };
    if (admin)
        rows.push_back(SettingsRow({.title = QStringLiteral("Role"), .control = SettingsValue(QStringLiteral("Administrator"))}));
    rows.push_back(SettingsRow({.title = QStringLiteral("Invite a friend"),
                                .last = true,
                                .control = SettingsButton(QStringLiteral("Invite"), std::nullopt, CalmButtonStyle::Secondary, true,
                                                          208, [open] { open(SettingsModal::invite); })}));
    Account* a = &account;
    const bool deleting = busy == QStringLiteral("delete");
    return VStack(HAlign::Leading, 24,
                  {
                      SettingsCard(24, std::move(rows)),
                      HStack(VAlign::Center, 24,
                             {
                                 CalmButton({.title = QStringLiteral("Sign out"),
                                             .style = CalmButtonStyle::Secondary,
                                             .action = [a] { a->signOut(); }}),
                                 SettingsTextButton(deleting ? QStringLiteral("Deleting…") : QStringLiteral("Delete account"), true,
                                                    false, std::nullopt, [open] { open(SettingsModal::deleteAccount); })
                                     .disabled(busy.has_value()),
                                 Spacer(),
                             }),
                  });
}

} // namespace tovik
