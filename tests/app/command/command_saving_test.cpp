#include "command_fixture.h"

#include "core/cleanup/cleanup_error.h"
#include "core/error_text.h"
#include "core/store/dictation_store.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

TEST(CommandSaving, FailuresReachTheUserByKind)
{
    struct Case {
        const char* name;
        std::exception_ptr error;
        bool rewriting;
        QString title;   // the notice card; empty: no card
        QString message; // the pill's message; empty: none
        bool errorCue;
    };
    const auto error = [](auto e) { return std::make_exception_ptr(e); };
    const Case cases[] = {
        {"needs a selection", error(CleanupError::needsSelection()), false, {}, QStringLiteral("Select the text to change first"), false},
        {"selection too long", error(CleanupError::tooLong()), true, QStringLiteral("Selection too long"), {}, true},
        {"instruction too long", error(CleanupError::tooLong()), false, QStringLiteral("Instruction too long"), {}, true},
        {"answer cut off while writing", error(CleanupError::cutOff()), false, QStringLiteral("Too long to write in one go"), {}, true},
        {"answer cut off while rewriting", error(CleanupError::cutOff()), true, QStringLiteral("Too long to rewrite in one go"), {}, true},
        {"the model refused", error(CleanupError::refused(QStringLiteral("no"))), false, QStringLiteral("Couldn’t write that"), {}, true},
        {"anything else, rewriting", error(CleanupError::empty()), true, QStringLiteral("Couldn’t rewrite that"), {}, true},
    };
    for (const Case& c : cases) {
        CommandFixture f;
        CommandRecord record(Clock::current().now());
        f.command().commandFailed(c.error, record, c.rewriting);
        EXPECT_EQ(record.error, errorText(c.error)) << c.name;
        EXPECT_EQ(f.cues.contains(QStringLiteral("error")), c.errorCue) << c.name;
        if (c.title.isEmpty()) {
            EXPECT_FALSE(f.controller->notices().current()) << c.name;
        } else {
            ASSERT_TRUE(f.controller->notices().current()) << c.name;
            EXPECT_EQ(f.controller->notices().current()->title, c.title) << c.name;
            EXPECT_FALSE(f.controller->notices().current()->button) << c.name;
        }
        if (!c.message.isEmpty()) {
            EXPECT_EQ(f.controller->pill().state(), PillState::message(c.message, false)) << c.name;
        }
    }
}

TEST(CommandSaving, EveryRecordIsStoredAndAnnouncedWithAllFourTexts)
{
    CommandFixture f;
    int dictationSaved = 0;
    const auto watch = QObject::connect(&AppNotifications::shared(), &AppNotifications::posted, &AppNotifications::shared(),
                                        [&](const QString& name) { dictationSaved += name == AppNotifications::dictationSaved; });
    f.command().saveCommand(CommandRecord(Clock::current().now()), std::nullopt);
    QObject::disconnect(watch);
    ASSERT_EQ(f.saved.size(), 1);
    for (const char* key : {"instruction", "result", "mode", "error"}) {
        EXPECT_TRUE(f.saved[0].contains(QString::fromLatin1(key))) << key;
        EXPECT_EQ(f.saved[0].value(QString::fromLatin1(key)).toString(), QString()) << key;
    }
    EXPECT_EQ(dictationSaved, 1); // everything that reloads after a dictation reloads after a command
    EXPECT_EQ(f.store->allCommands().size(), 1);
}

} // namespace
} // namespace tovik::test
