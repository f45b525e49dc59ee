#include "core/providers/cepstral_mean_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>

namespace tovik::CepstralMeanFile {

Means read(const QString& path)
{
    Means means;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return means;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("means"), entries}}).toJson(QJsonDocument::Compact));
    return file.commit();
}

} // namespace tovik::CepstralMeanFile
