#pragma once

#include <QByteArray>
#include <optional>

namespace tovik::EditorCopy {

// The "isFromEmptySelection" flag an editor writes beside a copied line, read from its
// own clipboard data (UTF-16 little-endian first, then UTF-8).
std::optional<bool> fromEmptySelection(const QByteArray& data);

} // namespace tovik::EditorCopy
