#include "app/pipeline/cleaner_factory.h"

#include "core/pipeline/dictation_cleanup.h"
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

CleanupProviderPtr makeDictationCleanup(const QString& providerID)
{
    return dictationCleanup(providerID);
}

DictationStyle::Choice dictationStyleFor(const AppContext& context)
{
    const DictationStyle::Store store = settingsStore();
    const DictationStyle::Place place{context.bundleID, context.windowTitle, context.style()};
    DictationStyle::Choice choice;
    if (const auto where = DictationStyle::context(place))
        choice.tone = DictationStyle::storedTone(*where, store);
    choice.cleanup = DictationStyle::cleanup(store);
    return choice;
}

} // namespace tovik
