#include "app/library_pages/library_page_state.h"

#include "app/design/toast.h"
#include "app/main_window/main_model.h"
#include "core/settings/tovik_settings.h"

namespace tovik {

LibraryPageState::LibraryPageState(MainModel& main, QString tab) : m_main(main), m_tab(std::move(tab)) {}

void LibraryPageState::setSearching(bool on)
{
    m_searching = on;
    announce();
}

void LibraryPageState::setQuery(const QString& query)
{
    if (m_query == query)
        return;
    m_query = query;
    announce();
}

void LibraryPageState::toggleAlphabetical()
{
    m_alphabetical = !m_alphabetical;
    announce();
}

void LibraryPageState::toast(const QString& text, const design::SVGIcon& icon)
{
    m_main.showToast({text, icon}, design::kToastSeconds);
}

bool LibraryPageState::takeRequest(LibraryRequest request)
{
    const LibraryRequest* target = m_main.route().targetAs<LibraryRequest>();
    if (!target || *target != request)
        return false;
    m_main.clearTarget();
    return true;
}

bool LibraryPageState::storedBannerClosed(const QString& key)
{
    return TovikSettings::defaults().boolean(key);
}

void LibraryPageState::storeBannerClosed(const QString& key)
{
    TovikSettings::defaults().setBool(key, true);
}

} // namespace tovik
