#pragma once

#include "app/account/invite_load.h"
#include "app/account/invite_scenario.h"
#include "app/design/toast.h"
#include "core/account/account.h"
#include "core/account/referral_info.h"
#include "core/concurrency/main_task.h"
#include "platform/clipboard/clipboard.h"
#include "ui/view/view.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

class ReportsAdminView;

// The invite sheet of the main window: the user's invite link to copy, the short code to
// share instead, and how many friends joined; for administrators, the way on to the
// problem reports. One instance lives while the sheet is shown; it fetches the details
// when shown and keeps nothing after it closes. Main thread only.
class InviteView final : public QObject {
    Q_OBJECT
public:
    using Load = InviteLoad;
    using Page = InvitePage;

    // `clipboard` receives the copied link; without one "Copy" only shows its toast. A
    // render's `scenario` may give the initial load (and no fetch), the initial page, the
    // administrators' button and the reports listed.
    InviteView(Account& account, std::function<void()> onSignIn, platform::Clipboard* clipboard,
               std::shared_ptr<const InviteScenario> scenario = nullptr, QObject* parent = nullptr);
    ~InviteView() override;

    const Load& load() const { return m_load; }
    Page page() const { return m_page; }
    void setPage(Page page);
    ReportsAdminView* reports() const { return m_reports.get(); }

    // The card: the invite face, or the report list.
    ui::View body();

    // Fetches the invite details (the card does it when shown, "Try again" with force).
    Task<void> refresh(bool force, bool isSnapshot = false);
    // Puts the full link on the clipboard and says so.
    void copy(const design::ShowToastAction& showToast);

Q_SIGNALS:
    void changed();

private:
    MainTask refreshing(Continuation<void> result, bool force);
    ui::View face();
    ui::View mainBlock();
    ui::View linkRow();
    ui::View lineUnder();
    ui::View progress();

    Account& m_account;
    std::function<void()> m_onSignIn;
    platform::Clipboard* m_clipboard;
    std::shared_ptr<const InviteScenario> m_scenario;
    Load m_load;
    Page m_page;
    std::unique_ptr<ReportsAdminView> m_reports;
    Life m_life;
};

} // namespace tovik
