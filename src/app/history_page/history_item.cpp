#include "app/history_page/history_item.h"

#include "app/components/row_app_icon.h"

namespace tovik {

QString HistoryItemID::key() const
{
    return (kind == Kind::dictation ? QStringLiteral("d") : QStringLiteral("c")) + QString::number(number);
}

HistoryItemID itemID(const HistoryItem& item)
{
    if (const auto* dictation = std::get_if<DictationRecord>(&item))
        return HistoryItemID::dictation(dictation->id.value_or(-1));
    return HistoryItemID::command(std::get<CommandRecord>(item).id.value_or(-1));
}

std::optional<QString> placeName(const HistoryItem& item)
{
    if (const auto* dictation = std::get_if<DictationRecord>(&item)) {
        if (auto web = components::RowAppIcon::webApp(dictation->appBundleID, dictation->windowTitle))
            return web;
        return dictation->appName;
    }
    return std::get<CommandRecord>(item).appName;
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
