#include "core/store/insights_read.h"

#include "core/store/dictation_store.h"
#include "core/store/record_codings.h"

#include <algorithm>

namespace tovik {

QList<DictationRecord> readInsightsHistory(DictationStore& store, int limit)
{
    if (limit <= 0)
        return {};
    return store.db().read([limit](Connection& c) {
        // Counted in the same access, so no write can come between the count and the rows.
        auto count = c.cached(R"(SELECT count(*) FROM "dictation")");
        const qint64 rows = count.step() ? count.int64(0) : 0;
        const RecordCoding<DictationRecord>& coding = dictationInsightsCoding();
        auto statement = c.cached(coding.selectSql() + R"( ORDER BY "createdAt" DESC LIMIT ?)");
        statement.bindAll({qint64(limit)});
        QList<DictationRecord> records;
        records.reserve(qsizetype(std::min<qint64>(rows, limit)));
        while (statement.step())
            records.append(coding.decode(statement));
        return records;
    });
}

} // namespace tovik
