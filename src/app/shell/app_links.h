#pragma once

#include <QStringList>
#include <QUrl>
#include <functional>

namespace tovik {

// Hands every URL of the program's own scheme ("tovik", letter case as written) to
// `handle`, in the order given; other URLs are dropped without a word.
void routeLinks(const QStringList& urls, const std::function<void(const QUrl&)>& handle);

} // namespace tovik
