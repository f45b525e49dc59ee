#include "platform/wayland/served_types.h"

namespace tovik::platform {

namespace {

std::optional<QByteArray> textOf(const ClipboardItem& item)
{
    for (const QString& type : {ClipboardTypes::plainTextUtf8, ClipboardTypes::plainText})
        for (const ClipboardEntry& entry : item)
            if (entry.type == type)
                return entry.data;
    return std::nullopt;
}

} // namespace

const QStringList& plainTextAliases()
{
    static const QStringList aliases{QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain"),
                                     QStringLiteral("UTF8_STRING"), QStringLiteral("TEXT"), QStringLiteral("STRING")};
    return aliases;
}

QStringList offeredTypes(const ClipboardItem& item)
{
    QStringList types;
    for (const ClipboardEntry& entry : item)
        if (!types.contains(entry.type))
            types.append(entry.type);
    if (textOf(item))
        for (const QString& alias : plainTextAliases())
            if (!types.contains(alias))
                types.append(alias);
    return types;
}

std::optional<QByteArray> servedData(const ClipboardItem& item, const QString& type)
{
    for (const ClipboardEntry& entry : item)
        if (entry.type == type)
            return entry.data;
    if (plainTextAliases().contains(type))
        return textOf(item);
    return std::nullopt;
}

} // namespace tovik::platform
