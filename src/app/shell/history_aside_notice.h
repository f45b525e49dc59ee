#pragma once

#include "app/notices/notice.h"

namespace tovik::HistoryAsideNotice {

// The history file could not be read at start (it is not a database, or is damaged or cut
// short): it was set aside under the given name and a fresh history started; the notice says
// where the old one is.
Notice notice(const QString& keptAs);

} // namespace tovik::HistoryAsideNotice
