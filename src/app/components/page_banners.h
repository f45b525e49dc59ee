#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/components/gallery_banner.h"

namespace tovik::components {

// The ready-made banners of the Command Mode, Snippets and Dictionary pages.
namespace PageBanners {

GalleryBanner commandMode(std::function<void()> onClose);
GalleryBanner snippets(const std::vector<std::pair<QString, QString>>& pairs, std::optional<BannerButtonSpec> primary,
                       std::function<void()> onClose);
GalleryBanner dictionary(const QStringList& words, std::optional<ui::View> buttons, std::function<void()> onClose);

// The trigger key as the banner names it (the configured key, as this desktop reads it).
QString keyName();
// A text of more than `limit` characters (as a reader counts them) cut to limit − 1 and "…".
QString shorten(const QString& text, int limit);

} // namespace PageBanners

} // namespace tovik::components
