#include "app/history_page/history_item.h"

#include "app/components/row_app_icon.h"

namespace tovik {

QString HistoryItemID::key() const
{
    return (kind == Kind::dictation ? QStringLiteral("d") : QStringLiteral("c")) + QString::number(number);
}

HistoryItem::HistoryItem(const DictationRecord& record)
    : id(HistoryItemID::dictation(record.id.value_or(-1)))
    , createdAt(record.createdAt)
    , appBundleID(record.appBundleID)
    , appName(record.appName)
    , windowTitle(record.windowTitle)
    , text(shownText(record))
{
}

HistoryItem::HistoryItem(const CommandRecord& record)
    : id(HistoryItemID::command(record.id.value_or(-1)))
    , createdAt(record.createdAt)
    , appBundleID(record.appBundleID)
    , appName(record.appName)
    , text(record.instruction.value_or(QString()))
{
}

HistoryItemID itemID(const HistoryRecord& record)
{
    if (const auto* dictation = std::get_if<DictationRecord>(&record))
        return HistoryItemID::dictation(dictation->id.value_or(-1));
    return HistoryItemID::command(std::get<CommandRecord>(record).id.value_or(-1));
}

std::optional<QString> placeName(const HistoryItem& item)
{
    if (!item.isCommand()) {
        if (auto web = components::RowAppIcon::webApp(item.appBundleID, item.windowTitle))
            return web;
    }
    return item.appName;
}

QString shownText(const DictationRecord& record)
{
    for (const std::optional<QString>* text : {&record.insertedText, &record.cleanedText, &record.rawText}) {
        if (!*text)
            continue;
        const QString trimmed = (*text)->trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return {};
}

} // namespace tovik
