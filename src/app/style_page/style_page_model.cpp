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

StylePageModel::StylePageModel(StyleScenario scenario) : m_scenario(std::move(scenario))
{
    m_tab = StyleTab::of(DictationStyle::Context::personal);
    if (m_scenario.pinned) {
        m_tab = m_scenario.tab;
        m_appsOpen = m_scenario.apps;
    }
}

void StylePageModel::setScenario(StyleScenario scenario)
{
    if (scenario == m_scenario)
        return;
    m_scenario = std::move(scenario);
    if (m_scenario.pinned) {
        m_tab = m_scenario.tab;
        m_appsOpen = m_scenario.apps;
    }
    Q_EMIT changed();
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
    if (m_scenario.pinned)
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
