#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "core/settings/tovik_settings.h"
#include "core/seals/seal_settings.h"
#include "core/text/text_settings.h"

using namespace tovik;
namespace TS = tovik::TovikSettings;

namespace {
// Every test runs on the scratch store, so each starts empty and leaves nothing behind.
template <class Body>
void onScratch(Body body)
{
    TS::withDefaults([&] {
        body(TS::defaults());
    });
}
} // namespace

TEST(SettingsCatalogue, AFreshStoreReadsTheDefaults)
{
    onScratch([](DefaultsStore) {
        EXPECT_EQ(TS::triggerKey(), TriggerKey::fn);
        EXPECT_EQ(TS::micPreference(), MicPreference::builtIn);
        EXPECT_TRUE(TS::soundsEnabled());
        EXPECT_EQ(TS::soundFamily(), SoundFamily::clear);
        EXPECT_EQ(TS::pillFinish(), PillFinish::inSync);
        EXPECT_EQ(TS::pillInk(), PillInk::white);
        EXPECT_EQ(TS::pillIntro(), PillIntro::rises);
        EXPECT_EQ(TS::pillWait(), PillWait::glow);
        EXPECT_TRUE(TS::celebrationsEnabled());
        EXPECT_EQ(TS::sealMoments(), SealMoments::everywhere);
        EXPECT_TRUE(TS::sealMomentSound());
        EXPECT_EQ(TS::celebrationLedger(), CelebrationLedger{});
        EXPECT_EQ(TS::historyDays(), 0);
        EXPECT_FALSE(TS::keepAudio());
        EXPECT_FALSE(TS::evalCaptureEnabled());
        EXPECT_EQ(TS::cleanupCap(), 1.5);
        EXPECT_TRUE(TS::commandModeEnabled());
        EXPECT_TRUE(TS::contextAwareness());
        EXPECT_TRUE(TS::noticeCorrections());
        EXPECT_TRUE(TS::noticingCorrections());
        EXPECT_TRUE(TS::dictionary().isEmpty());
        EXPECT_TRUE(TS::snippets().isEmpty());
        EXPECT_TRUE(TS::fixRules().isEmpty());
        EXPECT_TRUE(TS::learnedWords().isEmpty());
        EXPECT_TRUE(TS::suggestionsPutOff().isEmpty());
        EXPECT_EQ(TS::micDeviceUID(), std::nullopt);
        EXPECT_EQ(TS::sttProviderID(), std::nullopt);
        EXPECT_EQ(TS::cleanupProviderID(), std::nullopt);
        EXPECT_EQ(TS::localLanguage(), std::nullopt);
        EXPECT_EQ(TS::onDeviceModel(), std::nullopt);
        EXPECT_EQ(TS::onDeviceModelFolder(), std::nullopt);
        EXPECT_EQ(TS::storedPillStyle(), std::nullopt);
    });
}

TEST(SettingsCatalogue, WrongTypesAndUnknownNamesReadAsTheDefault)
{
    onScratch([](DefaultsStore store) {
        store.setString(QStringLiteral("triggerKey"), QStringLiteral("RightOption"));
        store.setString(QStringLiteral("soundsEnabled"), QStringLiteral("no"));
        store.setString(QStringLiteral("keepAudio"), QStringLiteral("yes"));
        store.setInteger(QStringLiteral("soundFamily"), 2);
        store.setString(QStringLiteral("historyDays"), QStringLiteral("30"));
        store.setObject(QStringLiteral("dictionary"), QJsonArray{QStringLiteral("a"), 1});
        store.setDictionary(QStringLiteral("dictionarySuggestionsPutOff"),
                            QJsonObject{{QStringLiteral("kube"), 3}, {QStringLiteral("sig"), 1.5}});
        store.setBool(QStringLiteral("micDeviceUID"), true);
        store.setData(QStringLiteral("snippets"), QByteArray("not json"));
        store.setString(QStringLiteral("celebrationLedger"), QStringLiteral("{}"));
        store.setString(QStringLiteral("pillStyle"), QStringLiteral("wobbly"));

        EXPECT_EQ(TS::triggerKey(), TriggerKey::fn);
        EXPECT_TRUE(TS::soundsEnabled());
        EXPECT_FALSE(TS::keepAudio());
        EXPECT_EQ(TS::soundFamily(), SoundFamily::clear);
        EXPECT_EQ(TS::historyDays(), 0);
        EXPECT_TRUE(TS::dictionary().isEmpty());
        EXPECT_TRUE(TS::suggestionsPutOff().isEmpty());
        EXPECT_EQ(TS::micDeviceUID(), std::nullopt);
        EXPECT_TRUE(TS::snippets().isEmpty());
        EXPECT_EQ(TS::celebrationLedger(), CelebrationLedger{});
        EXPECT_EQ(TS::storedPillStyle(), std::nullopt);
        // The undecodable document stays until a write replaces it.
        EXPECT_EQ(store.data(QStringLiteral("snippets")), QByteArray("not json"));
    });
}

TEST(SettingsCatalogue, BooleansDefaultOnTakeBooleansAndZeroOrOne)
{
    onScratch([](DefaultsStore store) {
        const QString key = QStringLiteral("soundsEnabled");
        struct Row {
            QJsonValue stored;
            bool reads;
        };
        const Row rows[] = {{false, false}, {true, true}, {0, false}, {1, true}, {2, true},
                            {QStringLiteral("0"), true}, {QJsonArray{}, true}};
        for (const auto& row : rows) {
            store.setObject(key, row.stored);
            EXPECT_EQ(TS::soundsEnabled(), row.reads) << QJsonDocument(QJsonArray{row.stored}).toJson().constData();
        }
    });
}

TEST(SettingsCatalogue, WritesStoreRawValuesAndRemoveAbsentStrings)
{
    onScratch([](DefaultsStore store) {
        TS::setTriggerKey(TriggerKey::rightOption);
        TS::setSealMoments(SealMoments::onlyInTovik);
        TS::setMicDeviceUID(QStringLiteral("usb-mic"));
        TS::setSuggestionsPutOff({{QStringLiteral("kube"), 3}});
        TS::setLearnedWords({QStringLiteral("b"), QStringLiteral("a")});
        EXPECT_EQ(store.string(QStringLiteral("triggerKey")), QStringLiteral("rightOption"));
        EXPECT_EQ(store.string(QStringLiteral("sealMoments")), QStringLiteral("onlyInTovik"));
        EXPECT_EQ(TS::triggerKey(), TriggerKey::rightOption);
        EXPECT_EQ(TS::micDeviceUID(), QStringLiteral("usb-mic"));
        EXPECT_EQ((TS::suggestionsPutOff()), (QMap<QString, qint64>{{QStringLiteral("kube"), 3}}));
        EXPECT_EQ(store.stringArray(QStringLiteral("dictionaryLearned")),
                  (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        EXPECT_EQ(TS::learnedWords(), (QSet<QString>{QStringLiteral("a"), QStringLiteral("b")}));
        TS::setMicDeviceUID(std::nullopt);
        EXPECT_FALSE(store.contains(QStringLiteral("micDeviceUID")));
    });
}

TEST(SettingsCatalogue, PillStylesAreFixedAndStoreNothing)
{
    onScratch([](DefaultsStore store) {
        TS::setPillStyle(PillStyle::bars);
        TS::setPillIdleStyle(PillIdleStyle::restingDot);
        EXPECT_EQ(TS::pillStyle(), PillStyle::serious);
        EXPECT_EQ(TS::pillIdleStyle(), PillIdleStyle::hidden);
        EXPECT_FALSE(store.contains(QStringLiteral("pillStyle")));
        store.setString(QStringLiteral("pillStyle"), QStringLiteral("bars"));
        EXPECT_EQ(TS::storedPillStyle(), PillStyle::bars);
        EXPECT_EQ(TS::pillStyle(), PillStyle::serious);
    });
}

TEST(SettingsCatalogue, PillIntroAndWaitFallBackOnTheOldKey)
{
    struct Row {
        const char* name;
        std::optional<QString> intro, wait, start;
        PillIntro expectedIntro;
        PillWait expectedWait;
    };
    // clang-format off
    const Row rows[] = {
        {"nothing stored",       {},                    {},                      {},                      PillIntro::rises, PillWait::glow},
        {"old none",             {},                    {},                      QStringLiteral("none"),   PillIntro::none,  PillWait::glow},
        {"old mirror",           {},                    {},                      QStringLiteral("mirror"), PillIntro::rises, PillWait::line},
        {"new keys win",         QStringLiteral("draws"), QStringLiteral("breath"), QStringLiteral("none"), PillIntro::draws, PillWait::breath},
        {"unknown new names",    QStringLiteral("zoom"),  QStringLiteral("pulse"),  QStringLiteral("none"), PillIntro::rises, PillWait::glow},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        onScratch([&](DefaultsStore store) {
            const std::pair<const char16_t*, const std::optional<QString>*> keys[] = {
                {u"pillIntro", &row.intro}, {u"pillWait", &row.wait}, {u"pillStart", &row.start}};
            for (const auto& [key, value] : keys)
                if (*value)
                    store.setString(QString::fromUtf16(key), **value);
            EXPECT_EQ(TS::pillIntro(), row.expectedIntro);
            EXPECT_EQ(TS::pillWait(), row.expectedWait);
            EXPECT_EQ(store.string(QStringLiteral("pillStart")), row.start);
        });
    }
    onScratch([](DefaultsStore store) {
        store.setBool(QStringLiteral("pillIntro"), true);
        store.setString(QStringLiteral("pillStart"), QStringLiteral("none"));
        EXPECT_EQ(TS::pillIntro(), PillIntro::rises);
    });
}

TEST(SettingsCatalogue, CleanupCapKeepsOnlyTheSwitch)
{
    onScratch([](DefaultsStore store) {
        TS::setCleanupCap(3.0);
        EXPECT_EQ(TS::cleanupCap(), 1.5);
        EXPECT_EQ(store.object(QStringLiteral("cleanupCapOn")), QJsonValue(true));
        TS::setCleanupCap(std::nullopt);
        EXPECT_EQ(TS::cleanupCap(), std::nullopt);
        EXPECT_EQ(store.object(QStringLiteral("cleanupCapOn")), QJsonValue(false));
        store.setString(QStringLiteral("cleanupCapOn"), QStringLiteral("off"));
        EXPECT_EQ(TS::cleanupCap(), 1.5);
    });
}

TEST(SettingsCatalogue, NoticingCorrectionsNeedsContextAwareness)
{
    onScratch([](DefaultsStore) {
        TS::setContextAwareness(false);
        EXPECT_FALSE(TS::noticingCorrections());
        TS::setContextAwareness(true);
        TS::setNoticeCorrections(false);
        EXPECT_FALSE(TS::noticingCorrections());
    });
}

TEST(SettingsCatalogue, VocabularyKeepsTheFirstSpellingOfEachWord)
{
    onScratch([](DefaultsStore) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        TS::setDictionary({QStringLiteral("Kubernetes")});
        TS::setFixRules({FixRule{QStringLiteral("cube and eighties"), QStringLiteral("kubernetes"), now},
                         FixRule{QStringLiteral("x"), QString(), now}, FixRule{QStringLiteral("y"), QString(), now}});
        TS::setSnippets({Snippet{QUuid::createUuid(), QStringLiteral("Sig"), QStringLiteral("Best"), now, 0},
                         Snippet{QUuid::createUuid(), QStringLiteral("sig"), QStringLiteral("Cheers"), now, 0}});
        EXPECT_EQ(TS::vocabulary(), (QStringList{QStringLiteral("Kubernetes"), QString(), QStringLiteral("Sig")}));
    });
}

TEST(SettingsEnums, TablesGiveRawValuesDisplayNamesAndOrder)
{
    EXPECT_EQ(rawValue(TriggerKey::rightOption), QStringLiteral("rightOption"));
    EXPECT_EQ(displayName(TriggerKey::fn), QStringLiteral("Right Super")); // shown in this desktop's reading
    EXPECT_EQ(displayName(TriggerKey::rightOption), QStringLiteral("Right Alt"));
    EXPECT_EQ(displayName(PillStyle::duzazurBars), QStringLiteral("Duzazur into bars"));
    EXPECT_EQ(displayName(PillIntro::draws), QStringLiteral("Draws left to right"));
    EXPECT_EQ(displayName(SealMoments::onlyInTovik), QStringLiteral("Only in Tovik"));
    EXPECT_EQ(allCases<PillFinish>(), (QList<PillFinish>{PillFinish::inSync, PillFinish::quickFold, PillFinish::none}));
    EXPECT_EQ(fromRawValue<MicPreference>(u"systemDefault"), MicPreference::systemDefault);
    EXPECT_EQ(fromRawValue<MicPreference>(u"SystemDefault"), std::nullopt);
    EXPECT_EQ(soundFamilyFromStored(std::nullopt), SoundFamily::clear);
    EXPECT_EQ(soundFamilyFromStored(QStringLiteral("ember")), SoundFamily::ember);
    EXPECT_EQ(soundFamilyFromStored(QStringLiteral("Ember")), SoundFamily::clear);
    EXPECT_EQ(pillFinishFromStored(QStringLiteral("quickFold")), PillFinish::quickFold);
    EXPECT_EQ(pillFinishFromStored(QStringLiteral("fold")), PillFinish::inSync);
}
