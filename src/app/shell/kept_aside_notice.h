#pragma once

#include "app/notices/notice.h"

namespace tovik {

// A file that could not be read was kept aside: the notice's title, what Tovik did instead,
// and where the old file is now (its name and folder, the home folder as "~").
Notice keptAsideNotice(const QString& title, const QString& whatHappened, const QString& keptAs);

} // namespace tovik
