#pragma once

#include "app/account/invite_load.h"
#include "core/account/admin_report.h"
#include "ui/view/environment.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace tovik {

// What a render shows of the invite sheet and the problem report in place of the
// server's answers: their part of the render scenario.
struct InviteScenario {
    // The invite sheet: its load (and no fetch), its page, the administrators' button, and
    // the reports its list shows in place of fetching them.
    std::optional<InviteLoad> load;
    std::optional<InvitePage> page;
    bool admin = false;
    std::optional<QList<AdminReport>> adminReports;
    // The text the problem report opens with.
    std::optional<QString> reportMessage;
};

const ui::EnvironmentKey<std::shared_ptr<const InviteScenario>>& inviteScenarioKey();

} // namespace tovik
