#pragma once

#include <QDateTime>
#include <QStringList>
#include <memory>

namespace tovik {
class DictationStore;
}

namespace tovik::render {

// The insights renders' history: a working week's shape over the last `days` days ending
// with the day of `now` (peaks late morning and late afternoon, quieter weekends, a few
// days off), seven apps and eighteen sample sentences, all from one seeded generator.
// None when the in-memory store cannot be made.
std::shared_ptr<DictationStore> insightsSampleStore(int days, const QDateTime& now);
// The three proper nouns of the sample sentences, stored as the Dictionary during the run.
const QStringList& insightsSampleDictionary();

} // namespace tovik::render
