#include "app/shell/status_menu.h"
#include "app/shell/status_menu_keys.h"
#include "app/shell/status_menu_state.h"
#include "core/settings/tovik_settings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

constexpr auto sep = u"—";

// The menu as one line per row: separators as "—", disabled rows in brackets.
QStringList titles(const QList<MenuRow>& rows)
{
    QStringList out;
    for (const MenuRow& row : rows)
        out.append(row.isSeparator() ? QString::fromUtf16(sep) : row.enabled ? row.title : u'[' + row.title + u']');
    return out;
}

StatusMenuState ready()
{
    StatusMenuState state;
    state.microphoneAuthorized = true;
    state.accessibilityTrusted = true;
    return state;
}

const MenuRow* find(const QList<MenuRow>& rows, const QString& title)
{
    for (const MenuRow& row : rows)
        if (row.title == title)
            return &row;
    return nullptr;
}

TEST(StatusMenuTest, SignedOutWithEverythingInPlaceShowsTheShortMenu)
{
    const QList<MenuRow> rows = StatusMenu::rows(ready());
    EXPECT_EQ(titles(rows), (QStringList{
                                QStringLiteral("[Hold Right Super to dictate · double tap for hands free]"),
                                QString::fromUtf16(sep),
                                QStringLiteral("Sign In…"),
                                QString::fromUtf16(sep),
                                QStringLiteral("Open Tovik…"),
                                QStringLiteral("Paste Last Dictation"),
                                QStringLiteral("History…"),
                                QString::fromUtf16(sep),
                                QStringLiteral("Settings…"),
                                QStringLiteral("Permissions…"),
                                QStringLiteral("Send Feedback…"),
                                QString::fromUtf16(sep),
                                QStringLiteral("Quit Tovik"),
                            }));
    // Shortcuts as this desktop writes them: Command is Ctrl, paste-last is the grabbed chord.
    EXPECT_EQ(find(rows, QStringLiteral("Open Tovik…"))->shortcut.toString(), QStringLiteral("Ctrl+O"));
    EXPECT_EQ(find(rows, QStringLiteral("Paste Last Dictation"))->shortcut.toString(), QStringLiteral("Meta+Ctrl+V"));
    EXPECT_EQ(find(rows, QStringLiteral("Settings…"))->shortcut.toString(), QStringLiteral("Ctrl+,"));
    EXPECT_EQ(find(rows, QStringLiteral("Quit Tovik"))->shortcut.toString(), QStringLiteral("Ctrl+Q"));
    EXPECT_EQ(find(rows, QStringLiteral("Quit Tovik"))->command, MenuCommand::quit);
    EXPECT_EQ(find(rows, QStringLiteral("Sign In…"))->command, MenuCommand::showSignIn);
}

TEST(StatusMenuTest, EveryRowInItsPlaceWhenAllConditionsHold)
{
    StatusMenuState state;
    state.triggerKey = TriggerKey::rightOption;
    state.missingKeys = QStringLiteral("⚠︎ Add API key: Deepgram…");
    state.update = Updater::State::ready(42);
    state.signedIn = true;
    state.email = QStringLiteral("ada@example.com");
    state.openAIKeyStored = true;
    EXPECT_EQ(titles(StatusMenu::rows(state)), (QStringList{
                                                   QStringLiteral("[Hold Right Alt to dictate · double tap for hands free]"),
                                                   QStringLiteral("⚠︎ Finish setup…"),
                                                   QStringLiteral("⚠︎ Add API key: Deepgram…"),
                                                   QString::fromUtf16(sep),
                                                   QStringLiteral("Restart to Update (build 42)"),
                                                   QString::fromUtf16(sep),
                                                   QStringLiteral("[ada@example.com]"),
                                                   QStringLiteral("Invite a Friend…"),
                                                   QString::fromUtf16(sep),
                                                   QStringLiteral("Open Tovik…"),
                                                   QStringLiteral("Paste Last Dictation"),
                                                   QStringLiteral("History…"),
                                                   QStringLiteral("Record Eval Clips…"),
                                                   QString::fromUtf16(sep),
                                                   QStringLiteral("Settings…"),
                                                   QStringLiteral("Permissions…"),
                                                   QStringLiteral("Send Feedback…"),
                                                   QStringLiteral("Open Log"),
                                                   QStringLiteral("Capture What Tovik Sees in 5 Seconds"),
                                                   QStringLiteral("Sign Out"),
                                                   QString::fromUtf16(sep),
                                                   QStringLiteral("Quit Tovik"),
                                               }));
}

TEST(StatusMenuTest, FinishSetupShowsUntilBothAccessesAreGranted)
{
    struct Case {
        bool microphone, accessibility, shown;
    };
    for (const Case c : {Case{false, true, true}, Case{false, false, true}, Case{true, false, true}, Case{true, true, false}}) {
        StatusMenuState state = ready();
        state.microphoneAuthorized = c.microphone;
        state.accessibilityTrusted = c.accessibility;
        const QList<MenuRow> rows = StatusMenu::rows(state);
        const MenuRow* row = find(rows, QStringLiteral("⚠︎ Finish setup…"));
        EXPECT_EQ(row != nullptr, c.shown) << c.microphone << c.accessibility;
        if (row) {
            EXPECT_EQ(row->command, MenuCommand::showPermissions);
        }
    }
}

TEST(StatusMenuTest, UpdateRowFollowsTheUpdaterState)
{
    struct Case {
        Updater::State update;
        QString title; // empty: no row
        bool enabled;
        MenuCommand command;
    };
    const Case cases[] = {
        {Updater::State::downloading(7), QStringLiteral("Downloading Update…"), false, MenuCommand::none},
        {Updater::State::ready(1234567), QStringLiteral("Restart to Update (build 1234567)"), true, MenuCommand::restartToUpdate},
        {Updater::State::manual(42, QStringLiteral("read-only folder")), QStringLiteral("Update Available (build 42)…"), true,
         MenuCommand::downloadUpdate},
        {Updater::State::idle(), {}, false, MenuCommand::none},
        {Updater::State::installing(), {}, false, MenuCommand::none},
    };
    for (const Case& c : cases) {
        StatusMenuState state = ready();
        state.update = c.update;
        const QList<MenuRow> rows = StatusMenu::rows(state);
        if (c.title.isEmpty()) {
            // Only the separator of the status block stands before the account rows.
            EXPECT_EQ(titles(rows).mid(1, 2), (QStringList{QString::fromUtf16(sep), QStringLiteral("Sign In…")}))
                << c.update.text().toStdString();
            continue;
        }
        EXPECT_EQ(rows.at(2).title, c.title);
        EXPECT_EQ(rows.at(2).enabled, c.enabled);
        EXPECT_EQ(rows.at(2).command, c.command);
        EXPECT_TRUE(rows.at(3).isSeparator());
    }
}

TEST(StatusMenuTest, AccountLineNamesInviteAccountsAndPlainAddresses)
{
    test::EnvGuard domain("TOVIK_INVITE_DOMAIN", QByteArray("invite.tovik.test"));
    struct Case {
        std::optional<QString> email;
        QString line;
    };
    const Case cases[] = {
        {std::nullopt, QStringLiteral("Signed in")},
        {QString(), QStringLiteral("Signed in")}, // an empty e-mail is none, not a blank line
        {QStringLiteral("guest7@invite.tovik.test"), QStringLiteral("Signed in with an invite")},
        {QStringLiteral("ada@example.com"), QStringLiteral("ada@example.com")},
        // Only the whole domain after "@" marks an invite account.
        {QStringLiteral("ada@notinvite.tovik.test"), QStringLiteral("ada@notinvite.tovik.test")},
    };
    for (const Case& c : cases) {
        StatusMenuState state = ready();
        state.signedIn = true;
        state.email = c.email;
        const QList<MenuRow> rows = StatusMenu::rows(state);
        EXPECT_EQ(rows.at(2).title, c.line);
        EXPECT_FALSE(rows.at(2).enabled);
        EXPECT_EQ(rows.at(3).title, QStringLiteral("Invite a Friend…"));
        EXPECT_EQ(find(rows, QStringLiteral("Sign In…")), nullptr);
        EXPECT_NE(find(rows, QStringLiteral("Sign Out")), nullptr);
    }
}

TEST(StatusMenuTest, DeveloperRowsNeedAnOpenAIKeyOrDeveloperMode)
{
    struct Case {
        bool openAIKey, developerMode, eval, log;
    };
    for (const Case c : {Case{true, false, true, true}, Case{false, true, false, true}, Case{false, false, false, false}}) {
        StatusMenuState state = ready();
        state.openAIKeyStored = c.openAIKey;
        state.developerMode = c.developerMode;
        const QList<MenuRow> rows = StatusMenu::rows(state);
        EXPECT_EQ(find(rows, QStringLiteral("Record Eval Clips…")) != nullptr, c.eval);
        EXPECT_EQ(find(rows, QStringLiteral("Open Log")) != nullptr, c.log);
        EXPECT_EQ(find(rows, QStringLiteral("Capture What Tovik Sees in 5 Seconds")) != nullptr, c.log);
    }
}

TEST(StatusMenuKeysTest, ServiceOfAProviderID)
{
    EXPECT_EQ(StatusMenuKeys::serviceForProviderID(QStringLiteral("deepgram/nova-3")), APIService::deepgram);
    EXPECT_EQ(StatusMenuKeys::serviceForProviderID(QStringLiteral("//openai/x")), APIService::openai);
    EXPECT_EQ(StatusMenuKeys::serviceForProviderID(QStringLiteral("apple/speech")), std::nullopt);
    EXPECT_EQ(StatusMenuKeys::serviceForProviderID(QStringLiteral("OpenAI/x")), std::nullopt);
    EXPECT_EQ(StatusMenuKeys::serviceForProviderID(QStringLiteral("/")), std::nullopt);
}

TEST(StatusMenuKeysTest, SummaryNamesEachServiceWithoutAKeyOnce)
{
    using Keys = QList<APIService>;
    struct Case {
        bool signedIn;
        std::optional<QString> stt, cleanup;
        Keys stored;
        std::optional<QString> summary;
    };
    const std::optional<QString> none;
    const Case cases[] = {
        // Signed in: the hosted engines need no key of the user's.
        {true, QStringLiteral("deepgram/nova-3"), none, {}, none},
        // No engine ever chosen.
        {false, none, QStringLiteral("anthropic/claude"), {}, none},
        {false, QStringLiteral("openai/whisper"), QStringLiteral("openai/gpt"), {},
         QStringLiteral("⚠︎ Add API key: OpenAI…")},
        // The cleanup default is an OpenAI model.
        {false, QStringLiteral("deepgram/nova-3"), none, {}, QStringLiteral("⚠︎ Add API key: Deepgram, OpenAI…")},
        {false, QStringLiteral("deepgram/nova-3"), QStringLiteral("anthropic/claude"), Keys{APIService::deepgram},
         QStringLiteral("⚠︎ Add API key: Anthropic…")},
        {false, QStringLiteral("apple/speech"), QStringLiteral("local/none"), {}, none},
        {false, QStringLiteral("elevenlabs/scribe"), QStringLiteral("openai/gpt"), Keys{APIService::elevenlabs, APIService::openai}, none},
    };
    for (const Case& c : cases) {
        const auto hasKey = [&](APIService service) { return c.stored.contains(service); };
        EXPECT_EQ(StatusMenuKeys::summary(c.signedIn, c.stt, c.cleanup, hasKey), c.summary)
            << c.stt.value_or(QStringLiteral("-")).toStdString();
    }
}

TEST(StatusMenuStateTest, ReadsSettingsAndKeysAndAsksAccessibilityOnlyWithAMicrophone)
{
    test::EnvGuard openAI("OPENAI_API_KEY", std::nullopt);
    test::EnvGuard deepgram("DEEPGRAM_API_KEY", std::nullopt);
    test::EnvGuard dotenv("TOVIK_DOTENV", std::nullopt);
    TovikSettings::withDefaults([] {
        TovikSettings::triggerKey.write(TriggerKey::rightOption);
        TovikSettings::sttProviderID.write(QStringLiteral("deepgram/nova-3"));
        TovikSettings::defaults().setBool(StatusMenu::developerModeKey, true);
        int asked = 0;
        const auto trusted = [&asked] {
            ++asked;
            return false;
        };

        StatusMenuState state = StatusMenu::currentState(false, std::nullopt, Updater::State::idle(), false, trusted);
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(state.triggerKey, TriggerKey::rightOption);
        EXPECT_TRUE(state.developerMode);
        EXPECT_FALSE(state.openAIKeyStored);
        EXPECT_EQ(state.missingKeys, QStringLiteral("⚠︎ Add API key: Deepgram, OpenAI…"));

        test::EnvGuard key("OPENAI_API_KEY", QByteArray("sk-test-0123456789abcdef"));
        state = StatusMenu::currentState(true, QStringLiteral("ada@example.com"), Updater::State::ready(5), true, trusted);
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(state.accessibilityTrusted);
        EXPECT_TRUE(state.openAIKeyStored);
        EXPECT_EQ(state.missingKeys, std::nullopt); // signed in
        EXPECT_EQ(state.update, Updater::State::ready(5));
        EXPECT_EQ(state.email, QStringLiteral("ada@example.com"));
    });
}

} // namespace
} // namespace tovik
