#pragma once

#include "core/store/dictation_record.h"

#include <QList>

namespace tovik {

class DictationStore;

// The newest `limit` dictations, newest first, with only the columns the insights and the
// seals read (as DictationStore::recentForInsights gives them). A whole history is read
// at each reload, so the list is sized once for the rows there are instead of growing
// (and moving every record) as they come. Throws as the store's reads do.
QList<DictationRecord> readInsightsHistory(DictationStore& store, int limit);

} // namespace tovik
