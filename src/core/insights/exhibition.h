#pragma once

#include "core/insights/home_facts.h"
#include "core/insights/month_recap.h"

#include <QPointF>
#include <QString>
#include <optional>

namespace tovik {

// What an exhibition of the user's words shows besides its recap.
struct GalleryContext {
    QString name;
    std::optional<InsightsProfile::Kind> talker;
    std::optional<QPointF> from;
    std::optional<QPointF> to;
    std::optional<QString> moveLine;
    QList<PrintStroke> strokes;
    std::optional<qint64> next;
    std::optional<qint64> wordsToGo;
    bool operator==(const GalleryContext&) const = default;
};

// One exhibition to show.
struct GalleryShow {
    MonthRecap recap;
    GalleryContext context;
    bool operator==(const GalleryShow&) const = default;
};

} // namespace tovik
