#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace tovik {

// The name-value pairs of a percent-encoded query string, in written order, each part
// decoded once ("+" stays "+"); a piece without "=" is a bare name with no value, empty
// pieces are skipped.
QList<std::pair<QString, std::optional<QString>>> queryItems(const QString& encodedQuery);

} // namespace tovik
