#pragma once

#include "app/shell/menu_row.h"
#include "app/shell/menu_target.h"

#include <QList>
#include <QString>
#include <optional>

namespace tovik::StatusMenu {

// The menu of the status item for the state it opens in, top to bottom.
QList<MenuRow> rows(const StatusMenuState& state);

// "Hold <key> to dictate · double tap for hands free", with the key as this desktop names it.
QString triggerLine(TriggerKey key);
// The signed-in account's line: "Signed in" without an e-mail (or with an empty one), "Signed in with an invite"
// for the synthetic address of an invite-code account, else the e-mail.
QString accountLine(const std::optional<QString>& email);
// The row of an update in hand, or none (idle, installing).
std::optional<MenuRow> updateRow(const Updater::State& update);

// The domain of the synthetic e-mail addresses the backend gives invite-code accounts:
// TOVIK_INVITE_DOMAIN when set (a backend of one's own), else the product's.
QString inviteAccountDomain();

} // namespace tovik::StatusMenu
