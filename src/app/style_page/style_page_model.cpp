#include "app/style_page/style_page_model.h"

#include "core/settings/tovik_settings.h"

namespace tovik {

namespace {

DictationStyle::Store settingsStore()
{
    return DictationStyle::Store{
        [](const QString& key) { return TovikSettings::defaults().string(key); },
        [](const QString& key, const QString& value) { TovikSettings::defaults().setString(key, value); },
    };
}

} // namespace

StylePageModel::StylePageModel(std::optional<QA> qa) : m_qa(std::move(qa))
{
    if (m_qa) {
        m_tab = m_qa->tab;
        m_appsOpen = m_qa->apps;
    } else {
        m_tab = StyleTab::of(DictationStyle::Context::personal);
    }
}

void StylePageModel::setTab(const StyleTab& tab)
{
    m_tab = tab;
    Q_EMIT changed();
}

void StylePageModel::setAppsOpen(bool open)
{
    m_appsOpen = open;
    Q_EMIT changed();
}

bool StylePageModel::isChosen(const QString& id) const
{
    const DictationStyle::Store store = settingsStore();
    if (m_tab.isCleanup())
        return DictationStyle::rawValue(DictationStyle::cleanup(store)) == id;
    return DictationStyle::rawValue(DictationStyle::tone(*m_tab.context, store)) == id;
}

void StylePageModel::choose(const QString& id)
{
    if (m_qa)
        return;
    const DictationStyle::Store store = settingsStore();
    if (m_tab.isCleanup()) {
        if (const auto level = DictationStyle::cleanupFromRaw(id))
            DictationStyle::setCleanup(*level, store);
    } else if (const auto tone = DictationStyle::toneFromRaw(id)) {
        DictationStyle::setTone(*tone, *m_tab.context, store);
    }
    Q_EMIT changed();
}

} // namespace tovik
