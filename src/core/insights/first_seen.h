#pragma once

#include "core/store/dictation_record.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

namespace tovik::InsightsEngine {

using FirstSeen = QHash<QString, QDateTime>;

// The date each word of three or more characters, starting with a letter and not a stop
// word, was first written; the records may come in any order.
FirstSeen firstSeen(const QList<DictationRecord>& records);

} // namespace tovik::InsightsEngine
