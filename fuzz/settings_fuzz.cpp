// The settings file: the bytes as a domain file's JSON, every setting read from it (the
// documents too), and the same bytes as each stored JSON document.
#include "fuzz_support.h"

#include "core/seals/celebration_ledger.h"
#include "core/seals/seal_settings.h"
#include "core/settings/tovik_settings.h"
#include "core/text/fix_rule.h"
#include "core/text/snippet.h"
#include "core/text/text_settings.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

void readEverySetting()
{
    using namespace tovik::TovikSettings;
    (void)triggerKey(), (void)micPreference(), (void)micDeviceUID(), (void)soundsEnabled(), (void)soundFamily();
    (void)pillFinish(), (void)pillInk(), (void)pillIntro(), (void)pillWait(), (void)pillStyle();
    (void)pillIdleStyle(), (void)storedPillStyle(), (void)celebrationsEnabled(), (void)sealMoments();
    (void)sealMomentSound(), (void)celebrationLedger(), (void)sttProviderID(), (void)cleanupProviderID();
    (void)localLanguage(), (void)dictionary(), (void)suggestionsPutOff(), (void)cleanupCap();
    (void)evalCaptureEnabled(), (void)historyDays(), (void)snippets(), (void)keepAudio();
    (void)commandModeEnabled(), (void)contextAwareness(), (void)noticeCorrections(), (void)fixRules();
    (void)learnedWords(), (void)vocabulary(), (void)noticingCorrections();
    adoptProfileSchedule(defaults());
    (void)celebrationLedger();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tovik::fuzz::usePrivateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovik;
    const QByteArray input = fuzz::bytes(data, size);
    // As the domain reads its file: anything but an object is an empty domain.
    const QJsonDocument document = QJsonDocument::fromJson(input);
    const QJsonObject values = document.isObject() ? document.object() : QJsonObject();
    TovikSettings::withDefaults([&] {
        const DefaultsStore store = TovikSettings::defaults();
        for (auto it = values.begin(); it != values.end(); ++it)
            store.setObject(it.key(), it.value());
        readEverySetting();
    });

    (void)decodeFixRules(input);
    (void)decodeSnippets(input);
    if (const auto ledger = decodeCelebrationLedger(input))
        (void)decodeCelebrationLedger(encodeCelebrationLedger(*ledger));
    return 0;
}
