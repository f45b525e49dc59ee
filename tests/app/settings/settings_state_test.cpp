#include "settings_fixture.h"

#include "app/settings/settings_languages.h"
#include "app/settings/settings_state.h"

namespace tovik::test {
namespace {

TEST_F(SettingsTest, AFreshStoreReadsTheDefaultsAndTheirSummaries)
{
    SettingsState& s = make().state();
    EXPECT_EQ(s.trigger(), TriggerKey::fn);
    EXPECT_EQ(s.mic(), SettingsState::Mic::builtIn());
    EXPECT_FALSE(s.language());
    EXPECT_TRUE(s.commandMode());
    EXPECT_EQ(s.retention(), 0);
    EXPECT_EQ(s.micSummary(), QStringLiteral("This computer's mic (recommended)"));
    EXPECT_EQ(s.languageSummary(), QStringLiteral("Automatic, for dictation on this computer"));
    EXPECT_EQ(s.keyName(), QStringLiteral("Right Super"));
}

TEST_F(SettingsTest, TheTriggerIsWrittenOnceAndTellsTheControllerOnce)
{
    SettingsState& s = make().state();
    int writes = 0;
    QObject context;
    TovikSettings::observe(&context, [&] { ++writes; }, TovikSettings::triggerKey);
    s.setTrigger(TriggerKey::rightOption);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(TovikSettings::triggerKey(), TriggerKey::rightOption);
    EXPECT_EQ(s.keyName(), QStringLiteral("Right Alt"));
    // The key already chosen is written again and still reported, once.
    s.setTrigger(TriggerKey::rightOption);
    EXPECT_EQ(changes, 2);
    ASSERT_TRUE(waitUntil([&] { return writes >= 1; }));
}

TEST_F(SettingsTest, OnlyTheFieldsTheControllerKeepsCallBack)
{
    SettingsState& s = make().state();
    s.setCommandMode(false);
    s.setPillInk(PillInk::mint);
    s.setKeepAudio(true);
    s.setSealMoments(SealMoments::off);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(readings, 0);
    s.setContextAwareness(false);
    s.setNoticeCorrections(false);
    EXPECT_EQ(readings, 2);
    s.setRetention(30);
    s.setMic(SettingsState::Mic::system());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(TovikSettings::historyDays(), 30);
    EXPECT_FALSE(TovikSettings::contextAwareness());
    s.setSoundFamily(SoundFamily::ember);
    EXPECT_EQ(prepared, QList<SoundFamily>{SoundFamily::ember});
}

TEST_F(SettingsTest, MicrophoneChoicesWriteTheDeviceOrThePreference)
{
    TovikSettings::setMicPreference(MicPreference::systemDefault);
    TovikSettings::setMicDeviceUID(QStringLiteral("usb-headset"));
    SettingsState& s = make().state();
    // A stored device wins over the preference.
    EXPECT_EQ(s.mic(), SettingsState::Mic::device(QStringLiteral("usb-headset")));
    EXPECT_EQ(s.micSummary(), QStringLiteral("Headset"));
    s.setMic(SettingsState::Mic::builtIn());
    EXPECT_FALSE(TovikSettings::micDeviceUID());
    EXPECT_EQ(TovikSettings::micPreference(), MicPreference::builtIn);
    s.setMic(SettingsState::Mic::device(QStringLiteral("gone")));
    EXPECT_EQ(TovikSettings::micDeviceUID(), std::optional(QStringLiteral("gone")));
    EXPECT_EQ(TovikSettings::micPreference(), MicPreference::builtIn);
    EXPECT_EQ(s.micSummary(), QStringLiteral("A mic that isn't connected now"));
    s.setMic(SettingsState::Mic::system());
    EXPECT_EQ(s.micSummary(), QStringLiteral("Same as the system (Headset)"));
    devices.clear();
    s.refreshDevices();
    EXPECT_EQ(s.micSummary(), QStringLiteral("Same as the system"));
}

TEST_F(SettingsTest, ALoginItemThatCannotBeWrittenShowsTheRealStateAndWhy)
{
    SettingsState& s = make().state();
    s.setLaunchAtLogin(true);
    EXPECT_TRUE(s.launchAtLogin());
    EXPECT_FALSE(s.loginItemError());
    loginFailure = QStringLiteral("could not remove ~/.config/autostart/tovik.desktop");
    s.setLaunchAtLogin(false);
    EXPECT_TRUE(s.launchAtLogin()); // the entry is still there
    EXPECT_EQ(s.loginItemError(), loginFailure);
}

TEST(SettingsLanguages, SummariesAndTheAutomaticPick)
{
    struct Case {
        QStringList preferred;
        QString picked;
    };
    const Case cases[] = {
        {{QStringLiteral("de-DE")}, QStringLiteral("de-DE")},   {{QStringLiteral("es-AR")}, QStringLiteral("es-ES")},
        {{QStringLiteral("pt_PT")}, QStringLiteral("pt-BR")},   {{QStringLiteral("ja-JP")}, QStringLiteral("en-US")},
        {{}, QStringLiteral("en-US")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsLanguages::pickFor(c.preferred), c.picked) << c.preferred.join(u',').toStdString();
    EXPECT_TRUE(SettingsLanguages::find(QStringLiteral("es-MX")));
    EXPECT_FALSE(SettingsLanguages::find(QStringLiteral("ES-mx")));
}

TEST(SettingsLanguages, EachSaysWhetherTheOnDeviceEngineSpeaksItHere)
{
    const QStringList english{QStringLiteral("en-US")};
    struct Case {
        const char* code;
        QStringList installed;
        const char* reach;
        bool told;
    };
    const Case cases[] = {
        {"en-US", english, "Offline too", false},
        {"fr-FR", english, "Français · Needs online dictation", true},
        {"es-MX", {QStringLiteral("es-ES")}, "Español (México) · Offline too", false}, // the same language
        {"en-US", {}, "Needs online dictation", true},
    };
    for (const Case& c : cases) {
        const auto choice = SettingsLanguages::find(QString::fromUtf8(c.code));
        ASSERT_TRUE(choice) << c.code;
        EXPECT_EQ(SettingsLanguages::reach(*choice, c.installed), QString::fromUtf8(c.reach)) << c.code;
        EXPECT_EQ(SettingsLanguages::unheardNotice(choice->code, c.installed).has_value(), c.told) << c.code;
    }
    EXPECT_EQ(SettingsLanguages::unheardNotice(QStringLiteral("fr-FR"), english)->first, QStringLiteral("French needs online dictation"));
    const QString message = SettingsLanguages::onDeviceMessage(english);
    EXPECT_TRUE(message.contains(QStringLiteral("speaks English;"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("French")));
    EXPECT_TRUE(SettingsLanguages::onDeviceMessage({}).contains(QStringLiteral("no on-device model")));
}

TEST_F(SettingsTest, ALanguageSummaryNamesTheListedLanguageOnly)
{
    SettingsState& s = make().state();
    s.setLanguage(QStringLiteral("es-MX"));
    EXPECT_EQ(s.languageSummary(), QStringLiteral("Español (México), for dictation on this computer"));
    s.setLanguage(QStringLiteral("ES-mx"));
    EXPECT_EQ(s.languageSummary(), QStringLiteral("Automatic, for dictation on this computer"));
    s.setLanguage(std::nullopt);
    EXPECT_FALSE(TovikSettings::defaults().contains(SettingKeys::localLanguage));
}

} // namespace
} // namespace tovik::test
