#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <stdexcept>
#include <thread>

#include "core/concurrency/task.h"
#include "core/log/log.h"
#include "core/settings/tovik_settings.h"
#include "support/test_support.h"

using namespace tovik;
namespace TS = tovik::TovikSettings;

TEST(SettingsStoreChoice, FollowsTheRulesInOrder)
{
    {
        test::EnvGuard unset("TOVIK_DEFAULTS_SUITE", std::nullopt);
        EXPECT_TRUE(TS::defaults().isStandard());
        EXPECT_EQ(TS::defaults().domainName(), QStringLiteral("com.kelm.tovik"));
    }
    {
        test::EnvGuard empty("TOVIK_DEFAULTS_SUITE", QByteArray(""));
        EXPECT_TRUE(TS::defaults().isStandard());
    }
    {
        test::EnvGuard suite("TOVIK_DEFAULTS_SUITE", QByteArray("com.kelm.tovik.qa-choice"));
        EXPECT_FALSE(TS::defaults().isStandard());
        EXPECT_EQ(TS::defaults().domainName(), QStringLiteral("com.kelm.tovik.qa-choice"));
    }
    for (const char* refused : {"../escape", "a/b", "x..y"}) {
        test::EnvGuard suite("TOVIK_DEFAULTS_SUITE", QByteArray(refused));
        EXPECT_TRUE(TS::defaults().isStandard()) << refused;
    }
    Log::flush();
    QFile log(Log::fileURL());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log scrubs quoted material: the refused name is not repeated there.
    EXPECT_TRUE(log.readAll().contains("ERROR TOVIK_DEFAULTS_SUITE [text] is not a valid suite name"));
    // Under another bundle identifier the application's domain is opened by name.
    const auto other = TS::detail::chooseDefaults(std::nullopt, QStringLiteral("org.example.other"));
    EXPECT_FALSE(other.isStandard());
    EXPECT_EQ(other.domainName(), QStringLiteral("com.kelm.tovik"));
    EXPECT_TRUE(TS::detail::chooseDefaults(std::nullopt, QStringLiteral("com.kelm.tovik")).isStandard());
}

TEST(SettingsStoreChoice, ASuiteSeesItsOwnValues)
{
    test::EnvGuard suite("TOVIK_DEFAULTS_SUITE", QByteArray("com.kelm.tovik.qa-values"));
    TS::setTriggerKey(TriggerKey::rightOption);
    EXPECT_EQ(TS::triggerKey(), TriggerKey::rightOption);
    EXPECT_EQ(DefaultsStore::standard().string(QStringLiteral("triggerKey")), std::nullopt);
    DefaultsStore::removePersistentDomain(QStringLiteral("com.kelm.tovik.qa-values"));
}

TEST(WithDefaults, LendsAnEmptyScratchStoreAndEmptiesItAfter)
{
    TS::setDictionary({QStringLiteral("Mine")});
    const int result = TS::withDefaults([] {
        EXPECT_EQ(TS::defaults().domainName(), QStringLiteral("com.kelm.tovik.tests"));
        EXPECT_TRUE(TS::dictionary().isEmpty());
        TS::setDictionary({QStringLiteral("Sample")});
        EXPECT_EQ(TS::dictionary(), QStringList{QStringLiteral("Sample")});
        return 7;
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(TS::dictionary(), QStringList{QStringLiteral("Mine")});
    EXPECT_FALSE(DefaultsStore::named(QStringLiteral("com.kelm.tovik.tests"))->contains(QStringLiteral("dictionary")));
    TS::setDictionary({});
}

TEST(WithDefaults, EmptiesTheScratchStoreWhenTheBodyThrows)
{
    EXPECT_THROW(TS::withDefaults([] {
        TS::setKeepAudio(true);
        throw std::runtime_error("body failed");
    }),
                 std::runtime_error);
    EXPECT_FALSE(TS::keepAudio());
    EXPECT_FALSE(DefaultsStore::named(QStringLiteral("com.kelm.tovik.tests"))->contains(QStringLiteral("keepAudio")));
}

TEST(WithDefaults, ANestedCallEmptiesTheSameScratchStore)
{
    TS::withDefaults([] {
        TS::setHistoryDays(9);
        TS::withDefaults([] {
            EXPECT_EQ(TS::historyDays(), 0);
            TS::setHistoryDays(3);
        });
        EXPECT_EQ(TS::historyDays(), 0);
    });
}

TEST(WithDefaults, TasksOfTheBodySeeTheScratchStoreOtherThreadsDoNot)
{
    TS::withDefaults([] {
        TS::setHistoryDays(5);
        EXPECT_EQ(Task<qint64>::run([] { return TS::historyDays(); }).await(), 5);
        qint64 seenElsewhere = -1;
        std::thread([&] { seenElsewhere = TS::historyDays(); }).join();
        EXPECT_EQ(seenElsewhere, 0);
    });
}

// Another process's body (a second render run) waits for the lock file beside the domain
// files; a nested body keeps it, and a body that throws lets it go.
TEST(WithDefaults, HoldsTheScratchLockFileWhileABodyRuns)
{
    const QString path = QDir(DefaultsStore::folder()).filePath(QStringLiteral("com.kelm.tovik.tests.lock"));
    const auto takenElsewhere = [&] {
        QLockFile other(path);
        other.setStaleLockTime(0);
        return other.tryLock(0);
    };
    TS::withDefaults([&] {
        EXPECT_FALSE(takenElsewhere());
        TS::withDefaults([] {});
        EXPECT_FALSE(takenElsewhere());
    });
    EXPECT_TRUE(takenElsewhere());
    EXPECT_THROW(TS::withDefaults([] { throw std::runtime_error("body failed"); }), std::runtime_error);
    EXPECT_TRUE(takenElsewhere());
}
