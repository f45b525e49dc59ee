#include "core/providers/cepstral_mean_file.h"

#include "core/bounded_file.h"
#include "core/keys/private_file.h"
#include "core/log/log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace tovik::CepstralMeanFile {

namespace {

// A few locales and microphones of 13 numbers each fit in a few kilobytes.
constexpr qint64 maxBytes = 1024 * 1024;

} // namespace

Means read(const QString& path)
{
    Means means;
    BoundedFile::Rules rules;
    rules.maxBytes = maxBytes;
    const BoundedFile::Result file = BoundedFile::read(path, rules);
    if (file.outcome == BoundedFile::Outcome::refused || file.outcome == BoundedFile::Outcome::failed)
        Log::error(QStringLiteral("Cepstral means not read (%1): %2").arg(file.why, path));
    if (!file.isRead())
        return means;
    const QJsonDocument document = QJsonDocument::fromJson(file.bytes);
    for (const QJsonValue& entry : document.object().value(QStringLiteral("means")).toArray()) {
        const QJsonObject fields = entry.toObject();
        const QJsonArray values = fields.value(QStringLiteral("mean")).toArray();
        std::vector<float> mean;
        for (const QJsonValue& value : values) {
            if (!value.isDouble() || !std::isfinite(value.toDouble()))
                break;
            mean.push_back(float(value.toDouble()));
        }
        if (mean.empty() || mean.size() != std::size_t(values.size()))
            continue;
        means[{fields.value(QStringLiteral("locale")).toString(), fields.value(QStringLiteral("microphone")).toString()}] =
            std::move(mean);
    }
    return means;
}

bool write(const QString& path, const Means& means)
{
    QJsonArray entries;
    for (const auto& [key, mean] : means) {
        QJsonArray values;
        for (const float value : mean)
            values.append(double(value));
        entries.append(QJsonObject{{QStringLiteral("locale"), key.first},
                                   {QStringLiteral("microphone"), key.second},
                                   {QStringLiteral("mean"), values}});
    }
    // Renamed over what is at the path (a FIFO or a link is replaced, never written through).
    return writePrivateFile(path, QJsonDocument(QJsonObject{{QStringLiteral("means"), entries}}).toJson(QJsonDocument::Compact));
}

} // namespace tovik::CepstralMeanFile
