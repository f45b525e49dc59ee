#include "settings_fixture.h"

#include "app/settings/settings_values.h"

#include "app/design/svg_icon.h"
#include "app/settings/developer_keys.h"
#include "app/settings/settings_pages.h"
#include "app/render/settings_renders.h"
#include "core/account/account.h"
#include "core/providers/stt_registry.h"

#include <QDir>
#include <QLocale>

#include <stdexcept>

namespace tovik::test {
namespace {

using design::SVGIcon;

TEST_F(SettingsTest, HistoryDeletedIsSaidOnlyOnceTheStoreHasAnswered)
{
    SettingsModel& m = make();
    m.deleteHistory();
    ASSERT_TRUE(pendingDeletion);
    EXPECT_TRUE(toasts.isEmpty());
    pendingDeletion(std::nullopt);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.last(), (design::ToastMessage{QStringLiteral("History deleted"), SVGIcon::trash()}));
    m.deleteHistory();
    pendingDeletion(QStringLiteral("database is locked"));
    EXPECT_EQ(toasts.last().text, QStringLiteral("Couldn't delete your history. Try again in a moment."));
    EXPECT_EQ(toasts.last().icon, SVGIcon::close());
}

TEST_F(SettingsTest, ExportOutcomesAndFailuresEachSayWhatHappened)
{
    using Outcome = DataExporter::Outcome;
    struct Case {
        const char* name;
        std::optional<Outcome> outcome; // none fails
        bool signedIn;
        std::optional<QString> toast;
        bool failureIcon;
    };
    const QString folder = QDir::homePath() + QStringLiteral("/Downloads/Tovik data 2026-03-02 at 10.15");
    const Outcome withServer{Outcome::Kind::exported, true, folder};
    const Outcome withoutServer{Outcome::Kind::exported, false, folder};
    const Case cases[] = {
        {"cancelled", Outcome{Outcome::Kind::cancelled, false, {}}, true, std::nullopt, false},
        {"with the server", withServer, true,
         QStringLiteral("Your data is exported to ~/Downloads/Tovik data 2026-03-02 at 10.15."), false},
        {"server silent", withoutServer, true,
         QStringLiteral("Exported from this computer to ~/Downloads/Tovik data 2026-03-02 at 10.15. Our server didn't "
                        "answer: export again to add its part."),
         false},
        {"signed out", withoutServer, false,
         QStringLiteral("Exported from this computer to ~/Downloads/Tovik data 2026-03-02 at 10.15. Sign in to add "
                        "our server's part."),
         false},
        {"failed", std::nullopt, true,
         QStringLiteral("Couldn't export your data: Couldn't create the folder ~/Exports: Permission denied. Try "
                        "another folder."),
         true},
    };
    for (const Case& c : cases) {
        SettingsModel::Services s = services();
        s.exportData = [&c](DataExporter::Progress) -> Task<DataExporter::Outcome> {
            Continuation<DataExporter::Outcome> result;
            if (c.outcome)
                result.resume(*c.outcome);
            else
                result.resumeThrowing(std::runtime_error(
                    (QStringLiteral("Couldn't create the folder ") + QDir::homePath() + QStringLiteral("/Exports: Permission denied"))
                        .toStdString()));
            return result.task();
        };
        signedIn = c.signedIn;
        toasts.clear();
        SettingsModel m(s);
        m.exportData();
        EXPECT_EQ(m.busy(), std::optional(QStringLiteral("export"))) << c.name;
        ASSERT_TRUE(waitUntil([&] { return !m.busy(); })) << c.name;
        if (!c.toast) {
            EXPECT_TRUE(toasts.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(toasts.size(), 1) << c.name;
        EXPECT_EQ(toasts.first().text, *c.toast) << c.name;
        EXPECT_EQ(toasts.first().icon, c.failureIcon ? SVGIcon::close() : SVGIcon::check()) << c.name;
    }
}

TEST(SettingsFailures, AnExportFailureSaysWhy)
{
    const struct {
        QString error;
        QString shown;
    } cases[] = {
        {QStringLiteral("Couldn't write history.csv: No space left on device."),
         QStringLiteral("Couldn't export your data: Couldn't write history.csv: No space left on device. Try another folder.")},
        {QStringLiteral("database disk image is malformed"),
         QStringLiteral("Couldn't export your data: database disk image is malformed. Try another folder.")},
        {QStringLiteral("  "), QStringLiteral("Couldn't export your data. Try another folder.")},
        // A folder outside the home is named whole.
        {QStringLiteral("Couldn't create the folder /media/usb/x"),
         QStringLiteral("Couldn't export your data: Couldn't create the folder /media/usb/x. Try another folder.")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsModel::exportFailedText(c.error), c.shown) << c.error.toStdString();
    // An export folder the outcome does not name still ends in a plain sentence.
    EXPECT_EQ(SettingsModel::exportedText({DataExporter::Outcome::Kind::exported, true, {}}, true),
              QStringLiteral("Your data is exported."));
}

TEST_F(SettingsTest, AFailedAccountDeletionSaysSoWithTheFailureIconAndFreesTheButtons)
{
    SettingsModel::Services s = services();
    s.deleteAccount = []() -> Task<void> {
        Continuation<void> result;
        result.resumeThrowing(std::runtime_error("HTTP 500 for token sk-abcdefghijklmnopqrstuvwx"));
        return result.task();
    };
    SettingsModel m(s);
    m.deleteAccount();
    EXPECT_EQ(m.busy(), std::optional(QStringLiteral("delete")));
    ASSERT_TRUE(waitUntil([&] { return !m.busy(); }));
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.first().text, QStringLiteral("Couldn't delete your account. Try again, or contact us."));
    EXPECT_EQ(toasts.first().icon, SVGIcon::close());
}

TEST(SettingsFailures, ErrorTextsReachTheLogScrubbed)
{
    const QString line = SettingsModel::scrubbedFailure(QStringLiteral("Export failed: "),
                                                        QStringLiteral("cannot write for ana.lopez@example.com"));
    EXPECT_TRUE(line.startsWith(QStringLiteral("Export failed: ")));
    EXPECT_FALSE(line.contains(QStringLiteral("ana.lopez@example.com")));
}

TEST_F(SettingsTest, AShorterKeepHistoryAsksFirstSayingHowManyGo)
{
    SettingsModel& m = make();
    // The controller hears of a stored change through the store.
    QObject watch;
    TovikSettings::observe(&watch, [&] { ++changes; }, TovikSettings::historyDays);
    // Nothing older: stored at once.
    m.chooseRetention(365);
    EXPECT_FALSE(m.retentionAsk());
    EXPECT_EQ(TovikSettings::historyDays(), 365);
    EXPECT_EQ(changes, 1);
    olderDictations = 42;
    m.chooseRetention(-1);
    EXPECT_EQ(m.retentionAsk(), (SettingsModel::RetentionAsk{-1, 42}));
    EXPECT_EQ(TovikSettings::historyDays(), 365);
    m.cancelRetention();
    EXPECT_EQ(TovikSettings::historyDays(), 365);
    EXPECT_EQ(changes, 1);
    m.chooseRetention(7);
    m.confirmRetention();
    EXPECT_FALSE(m.retentionAsk());
    EXPECT_EQ(TovikSettings::historyDays(), 7);
    EXPECT_EQ(changes, 2);
    // Forever deletes nothing and never asks.
    m.chooseRetention(0);
    EXPECT_FALSE(m.retentionAsk());
    EXPECT_EQ(TovikSettings::historyDays(), 0);
}

TEST_F(SettingsTest, KeysAreSavedTrimmedRefusedWhenTooShortAndReadOncePerChange)
{
    keys[APIService::anthropic] = QStringLiteral("sk-ant-0123456789abcdef");
    DeveloperKeys page(services().key, services().setKey, [this] { ++changes; });
    const int readsAtStart = keyReads;
    EXPECT_EQ(page.detail(APIService::anthropic), QStringLiteral("Saved"));
    EXPECT_EQ(page.detail(APIService::openai), QStringLiteral("Not set"));
    EXPECT_EQ(keyReads, readsAtStart); // drawing the rows reads nothing
    // Too short: nothing stored, and the row says why.
    page.typed[APIService::openai] = QStringLiteral("sk-short");
    page.save(APIService::openai);
    EXPECT_EQ(keys.count(APIService::openai), 0u);
    EXPECT_EQ(page.detail(APIService::openai), QStringLiteral("Too short for a key: nothing was saved"));
    EXPECT_TRUE(page.typed.value(APIService::openai).isEmpty());
    EXPECT_EQ(changes, 0);
    // A key pasted with a line break at its end is taken.
    page.typed[APIService::openai] = QStringLiteral(" sk-proj-0123456789abcdef\n");
    page.save(APIService::openai);
    EXPECT_EQ(page.detail(APIService::openai), QStringLiteral("Saved"));
    EXPECT_EQ(changes, 1);
    // Blanks remove the stored key.
    page.typed[APIService::anthropic] = QStringLiteral("   ");
    page.save(APIService::anthropic);
    EXPECT_EQ(keys.count(APIService::anthropic), 0u);
    EXPECT_EQ(page.detail(APIService::anthropic), QStringLiteral("Not set"));
}

TEST_F(SettingsTest, EnginePicksWriteOnlyChangesAndTheCapTellsNobody)
{
    // The controller hears of an engine through the store.
    QObject watch;
    TovikSettings::observe(&watch, [&] { ++changes; }, TovikSettings::sttProviderID, TovikSettings::cleanupProviderID);
    EXPECT_EQ(TovikSettings::sttEngine(), Providers::defaultSTT);
    EXPECT_TRUE(TovikSettings::cleanupCap());
    // Picking the one shown stores nothing: the absent key keeps following the default.
    TovikSettings::sttEngine.write(Providers::defaultSTT);
    EXPECT_FALSE(TovikSettings::sttProviderID());
    TovikSettings::cleanupEngine.write(QStringLiteral("none"));
    EXPECT_EQ(TovikSettings::cleanupProviderID(), std::optional(QStringLiteral("none")));
    EXPECT_EQ(changes, 1);
    TovikSettings::cleanupCap.write(std::nullopt);
    EXPECT_FALSE(TovikSettings::cleanupCap());
    TovikSettings::cleanupCap.write(TovikSettings::defaultCleanupCap);
    EXPECT_EQ(TovikSettings::cleanupCap(), std::optional(1.5));
    EXPECT_EQ(changes, 1);
}

TEST_F(SettingsTest, TheDeveloperPageIsListedForAnOpenAIKeyOrDeveloperMode)
{
    EXPECT_FALSE(make().developerListed());
    TovikSettings::defaults().setBool(QStringLiteral("developerMode"), true);
    EXPECT_TRUE(make().developerListed());
    TovikSettings::defaults().remove(QStringLiteral("developerMode"));
    keys[APIService::openai] = QStringLiteral("sk-proj-0123456789abcdef");
    EXPECT_TRUE(make().developerListed());
}

TEST(SettingsTexts, AccountLatencyAndRenderFilter)
{
    EXPECT_EQ(accountEmailText(std::nullopt), QStringLiteral("Signed in"));
    EXPECT_EQ(accountEmailText(QStringLiteral("ana@example.com")), QStringLiteral("ana@example.com"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Ms {
        double seconds;
        const char* text;
    };
    for (const Ms& c : {Ms{0.25, "250 ms"}, Ms{2.5, "2,500 ms"}, Ms{0.0004, "0 ms"}, Ms{1e300, "— ms"}})
        EXPECT_EQ(latencyMilliseconds(c.seconds), QString::fromUtf8(c.text));
    EXPECT_EQ(latencyCaption(1, 0, 0), QStringLiteral("Median of the last 1 dictations, in ms after the key went up."));
    EXPECT_EQ(latencyCaption(5, 2, 3), QStringLiteral("Median of the last 5 dictations, in ms after the key went up. "
                                                      "Cleanup found its connection open 2 of 3 times."));
    using render::settingsRenderSelected;
    EXPECT_TRUE(settingsRenderSelected(QStringLiteral("modal-invite"), QStringLiteral("modal")));
    EXPECT_FALSE(settingsRenderSelected(QStringLiteral("settings-pill"), QStringLiteral("modal")));
    EXPECT_TRUE(settingsRenderSelected(QStringLiteral("settings-pill"), QString()));
    EXPECT_TRUE(settingsRenderSelected(QStringLiteral("settings-pill"), std::nullopt));
}

} // namespace
} // namespace tovik::test
