#include "settings_fixture.h"

#include "app/pipeline/settings_languages.h"
#include "app/settings/settings_values.h"

namespace tovik::test {
namespace {

TEST_F(SettingsTest, AFreshStoreReadsTheDefaultsAndTheirSummaries)
{
    make();
    EXPECT_EQ(TovikSettings::micChoice(), MicChoice::builtIn());
    EXPECT_EQ(SettingsSummary::mic(TovikSettings::micChoice(), model->devices(), model->defaultInput()),
              QStringLiteral("This computer's mic (recommended)"));
    EXPECT_EQ(SettingsSummary::language(TovikSettings::localLanguage()), QStringLiteral("Automatic, for dictation on this computer"));
    EXPECT_EQ(SettingsSummary::keyName(TovikSettings::triggerKey()), QStringLiteral("Right Super"));
    EXPECT_EQ(SettingsSummary::keyName(TriggerKey::rightOption), QStringLiteral("Right Alt"));
}

// The effects of a change are the store's observers: a change made anywhere loads the
// family's cues or refreshes the suggestions, and nothing else does.
TEST_F(SettingsTest, TheEffectsOfAChangeFollowTheStoreWhoeverWritesIt)
{
    make();
    TovikSettings::setCommandModeEnabled(false);
    TovikSettings::setPillInk(PillInk::mint);
    TovikSettings::setKeepAudio(true);
    TovikSettings::setSealMoments(SealMoments::off);
    EXPECT_EQ(readings, 0);
    EXPECT_TRUE(prepared.isEmpty());
    TovikSettings::setContextAwareness(false);
    TovikSettings::setNoticeCorrections(false);
    EXPECT_EQ(readings, 2);
    TovikSettings::setSoundFamily(SoundFamily::ember);
    EXPECT_EQ(prepared, QList<SoundFamily>{SoundFamily::ember});
    model.reset();
    TovikSettings::setSoundFamily(SoundFamily::clear); // the window is gone: nothing left to call
    EXPECT_EQ(prepared.size(), 1);
}

TEST_F(SettingsTest, MicrophoneChoicesWriteTheDeviceOrThePreference)
{
    TovikSettings::setMicPreference(MicPreference::systemDefault);
    TovikSettings::setMicDeviceUID(QStringLiteral("usb-headset"));
    SettingsModel& m = make();
    const auto summary = [&] { return SettingsSummary::mic(TovikSettings::micChoice(), m.devices(), m.defaultInput()); };
    // A stored device wins over the preference.
    EXPECT_EQ(TovikSettings::micChoice(), MicChoice::device(QStringLiteral("usb-headset")));
    EXPECT_EQ(summary(), QStringLiteral("Headset"));
    TovikSettings::micChoice.write(MicChoice::builtIn());
    EXPECT_FALSE(TovikSettings::micDeviceUID());
    EXPECT_EQ(TovikSettings::micPreference(), MicPreference::builtIn);
    TovikSettings::micChoice.write(MicChoice::device(QStringLiteral("gone")));
    EXPECT_EQ(TovikSettings::micDeviceUID(), std::optional(QStringLiteral("gone")));
    EXPECT_EQ(TovikSettings::micPreference(), MicPreference::builtIn);
    EXPECT_EQ(summary(), QStringLiteral("A mic that isn't connected now"));
    TovikSettings::micChoice.write(MicChoice::system());
    EXPECT_EQ(summary(), QStringLiteral("Same as the system (Headset)"));
    devices.clear();
    m.refreshDevices();
    EXPECT_EQ(summary(), QStringLiteral("Same as the system"));
}

TEST_F(SettingsTest, ALoginItemThatCannotBeWrittenShowsTheRealStateAndWhy)
{
    SettingsModel& m = make();
    m.setLaunchAtLogin(true);
    EXPECT_TRUE(m.launchAtLogin());
    EXPECT_FALSE(m.loginItemError());
    loginFailure = QStringLiteral("could not remove ~/.config/autostart/tovik.desktop");
    m.setLaunchAtLogin(false);
    EXPECT_TRUE(m.launchAtLogin()); // the entry is still there
    EXPECT_EQ(m.loginItemError(), loginFailure);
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
    EXPECT_EQ(SettingsSummary::language(QStringLiteral("es-MX")), QStringLiteral("Español (México), for dictation on this computer"));
    EXPECT_EQ(SettingsSummary::language(QStringLiteral("ES-mx")), QStringLiteral("Automatic, for dictation on this computer"));
    TovikSettings::setLocalLanguage(QStringLiteral("es-MX"));
    TovikSettings::setLocalLanguage(std::nullopt);
    EXPECT_FALSE(TovikSettings::defaults().contains(SettingKeys::localLanguage));
}

} // namespace
} // namespace tovik::test
