#include "core/product_data/product_data_book.h"
#include "core/product_data/product_data_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <cmath>

namespace tovik {

using namespace Qt::StringLiterals;

namespace {

// Every recording into a tally raises one of these sums, so an equal size means the
// tally did not change since the batch was built.
qint64 size(const DayTally& tally)
{
    double counts = 0;
    for (double v : tally.counts)
        counts += v;
    qint64 total = qint64(std::trunc(counts * 10));
    for (const auto* map : {&tally.features, &tally.commands, &tally.errors})
        for (int v : *map)
            total += v;
    return total;
}

QJsonArray sampleRows(const QList<ProductSample>& samples, qsizetype count)
{
    QJsonArray rows;
    for (qsizetype i = 0; i < count; ++i)
        rows.append(uploadRow(samples[i]));
    return rows;
}

} // namespace

std::optional<ProductDataBook::Batch> ProductDataBook::batch(const QMap<QString, QString>& meta, bool onboardingOnly) const
{
    if (mode() == ProductDataMode::off)
        return std::nullopt;
    std::lock_guard lock(m_lock);
    QList<const DayTally*> days;
    qsizetype sampleCount = 0;
    if (!onboardingOnly) {
        for (const DayTally& tally : m_state.days)
            if (tally.changed)
                days.append(&tally);
        sampleCount = std::min<qsizetype>(m_state.samples.size(), ProductData::samplesPerBatch);
    }
    if (days.isEmpty() && sampleCount == 0 && m_state.onboarding.isEmpty())
        return std::nullopt;

    QJsonArray rows = sampleRows(m_state.samples, sampleCount);
    // A single sample always goes, whatever its size.
    while (sampleCount >= 2 && QJsonDocument(rows).toJson(QJsonDocument::Compact).size() > maxSampleRowBytes) {
        sampleCount -= sampleCount / 2;
        rows = sampleRows(m_state.samples, sampleCount);
    }

    QJsonObject body;
    for (auto it = meta.begin(); it != meta.end(); ++it)
        body.insert(it.key(), it.value());
    Batch batch;
    QJsonArray dayRows;
    for (const DayTally* tally : days) {
        dayRows.append(tally->payload());
        batch.days.insert(tally->day, size(*tally));
    }
    QJsonArray events;
    for (const OnboardingEvent& event : m_state.onboarding)
        events.append(uploadRow(event));
    body.insert(u"days"_s, dayRows);
    body.insert(u"onboarding"_s, events);
    body.insert(u"samples"_s, rows);
    batch.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    if (batch.body.isEmpty())
        return std::nullopt;
    batch.onboarding = int(m_state.onboarding.size());
    for (qsizetype i = 0; i < sampleCount; ++i)
        batch.samples.append(m_state.samples[i].id);
    return batch;
}

void ProductDataBook::sent(const Batch& batch, const QDateTime& now)
{
    std::lock_guard lock(m_lock);
    for (DayTally& tally : m_state.days) {
        const auto it = batch.days.constFind(tally.day);
        if (it != batch.days.constEnd() && it.value() == size(tally))
            tally.changed = false;
    }
    const QString today = ProductData::dayString(now);
    m_state.days.removeIf([&](const DayTally& tally) { return !tally.changed && tally.day < today; });
    m_state.onboarding.remove(0, std::min<qsizetype>(batch.onboarding, m_state.onboarding.size()));
    const QSet<QUuid> carried(batch.samples.begin(), batch.samples.end());
    m_state.samples.removeIf([&](const ProductSample& sample) { return carried.contains(sample.id); });
    save();
}

} // namespace tovik
