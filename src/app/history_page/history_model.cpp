#include "app/history_page/history_model.h"

#include "core/store/dictation_store.h"

namespace tovik {

HistoryModel::HistoryModel(std::shared_ptr<DictationStore> store)
    : m_store(std::move(store))
{
}

void HistoryModel::setSearch(const QString& text)
{
    if (text == m_search)
        return;
    m_search = text;
    Q_EMIT changed();
}

} // namespace tovik
