#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tovik {

// How much product data the user shares: everything, the same with personal details
// replaced, or nothing.
enum class ProductDataMode { full, anonymized, off };

namespace ProductDataModes {
const QList<ProductDataMode>& allCases();
QString rawValue(ProductDataMode mode); // "full", "anonymized", "off"
// Exact, case-sensitive; anything else is none.
std::optional<ProductDataMode> fromRawValue(const QString& text);
} // namespace ProductDataModes

} // namespace tovik

namespace tovik::TovikSettings {

// "productDataMode": "full", "anonymized" and "off" as stored. An absent or unrecognised
// value is no choice and reads as off: nothing is recorded or sent until the user chooses.
ProductDataMode productDataMode();
void setProductDataMode(ProductDataMode mode);
QStringList productDataModeKeys();

// "productInstallID": the stored identifier when it is a UUID text (either case, kept as
// stored); otherwise a new lower-case one is stored and returned.
QString productInstallID();
// Stores and returns a new lower-case identifier.
QString renewProductInstallID();

} // namespace tovik::TovikSettings
