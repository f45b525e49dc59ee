#pragma once

#include "platform/clipboard/clipboard.h"

#include <QByteArray>
#include <QStringList>
#include <optional>

namespace tovik::platform {

// Types other clients ask plain text under; served from an item's UTF-8 text.
const QStringList& plainTextAliases();

// The types a written item is offered under: its own, then the plain-text aliases.
QStringList offeredTypes(const ClipboardItem& item);
// The bytes served for a type asked for, aliases answered from the item's text.
std::optional<QByteArray> servedData(const ClipboardItem& item, const QString& type);

} // namespace tovik::platform
