#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QUuid>
#include <thread>

#include "core/settings/settings_changes.h"
#include "core/settings/tovik_settings.h"
#include "support/test_support.h"
#include "core/text/text_settings.h"

using namespace tovik;

namespace {

// Every change announced while it lives: the domain, the key and whether it came on
// the main thread.
struct Announcements : QObject {
    struct Change {
        QString domain;
        QString key;
        bool onMain;
    };

    Announcements()
    {
        connect(&SettingsChanges::instance(), &SettingsChanges::changed, this,
                [this](const QString& domain, const QString& key) {
                    changes.push_back({domain, key, QThread::currentThread() == qApp->thread()});
                });
    }
    QStringList keysOf(const QString& domain) const
    {
        QStringList keys;
        for (const auto& change : changes) {
            if (change.domain == domain)
                keys.append(change.key);
        }
        return keys;
    }
    std::vector<Change> changes;
};

DefaultsStore freshStore()
{
    return *DefaultsStore::named(QStringLiteral("test.changes.") + QUuid::createUuid().toString(QUuid::WithoutBraces));
}

} // namespace

TEST(SettingsChanges, AWriteOnTheMainThreadIsAnnouncedAtOnceOnlyWhenTheValueChanges)
{
    const auto store = freshStore();
    Announcements heard;
    store.setBool(QStringLiteral("a"), true);
    EXPECT_EQ(heard.keysOf(store.domainName()), QStringList{QStringLiteral("a")});
    store.setBool(QStringLiteral("a"), true);
    store.remove(QStringLiteral("absent"));
    EXPECT_EQ(heard.keysOf(store.domainName()).size(), 1);
    store.setInteger(QStringLiteral("a"), 1); // a number is not the Boolean
    store.remove(QStringLiteral("a"));
    EXPECT_EQ(heard.keysOf(store.domainName()).size(), 3);

    store.setBool(QStringLiteral("b"), true);
    store.setBool(QStringLiteral("c"), true);
    store.removePersistentDomain();
    const QStringList keys = heard.keysOf(store.domainName());
    EXPECT_EQ(keys.mid(5), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
}

TEST(SettingsChanges, AWriteOnAnotherThreadIsAnnouncedOnTheMainThread)
{
    const auto store = freshStore();
    Announcements heard;
    std::thread([store] { store.setString(QStringLiteral("k"), QStringLiteral("v")); }).join();
    ASSERT_TRUE(test::waitUntil([&] { return !heard.keysOf(store.domainName()).isEmpty(); }));
    EXPECT_EQ(heard.keysOf(store.domainName()), QStringList{QStringLiteral("k")});
    for (const auto& change : heard.changes)
        EXPECT_TRUE(change.onMain);
}

TEST(SettingsChanges, TypedSettingsAreObservedThroughEveryKeyTheyRead)
{
    QObject context;
    int vocabulary = 0, sounds = 0, pillIntro = 0;
    TovikSettings::observe(&context, [&] { ++vocabulary; }, TovikSettings::vocabulary);
    TovikSettings::observe(&context, [&] { ++sounds; }, TovikSettings::soundsEnabled);
    TovikSettings::observe(&context, [&] { ++pillIntro; }, TovikSettings::pillIntro);

    // Values of their own, so that each write is a change whatever earlier tests stored.
    const QString word = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Snippet snippet;
    snippet.trigger = word;
    TovikSettings::setSnippets({snippet});
    TovikSettings::setFixRules({FixRule{word, word}});
    TovikSettings::setDictionary({word});
    EXPECT_EQ(vocabulary, 3);
    TovikSettings::defaults().setString(SettingKeys::pillStart, word);
    EXPECT_EQ(pillIntro, 1);

    // A scratch store's writes are announced too: a view bound to the setting redraws
    // inside an offscreen render that sets sample values.
    TovikSettings::withDefaults([] { TovikSettings::setSoundsEnabled(false); });
    EXPECT_EQ(sounds, 2); // written, then emptied with the scratch domain
    EXPECT_EQ(vocabulary, 3);
}

TEST(SettingsChanges, ChangesMadeOutsideTheProgramAreAnnouncedWithoutARead)
{
    const auto store = freshStore();
    store.setString(QStringLiteral("kept"), QStringLiteral("1"));
    store.setString(QStringLiteral("edited"), QStringLiteral("1"));
    QCoreApplication::processEvents(); // the folder watch is set up on the main thread
    Announcements heard;

    // A rename over the file, as another process of ours writes it.
    const QString path = DefaultsStore::folder() + QLatin1Char('/') + store.domainName() + QStringLiteral(".json");
    {
        QFile file(path + QStringLiteral(".new"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"kept": "1", "edited": "2", "added": true})");
    }
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(path + QStringLiteral(".new"), path));
    ASSERT_TRUE(test::waitUntil([&] { return heard.keysOf(store.domainName()).size() >= 2; }));
    QStringList keys = heard.keysOf(store.domainName());
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("added"), QStringLiteral("edited")}));

    // An editor that writes in place.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        file.write(R"({"kept": "1", "edited": "3", "added": true})");
    }
    ASSERT_TRUE(test::waitUntil([&] { return heard.keysOf(store.domainName()).size() >= 3; }));
    EXPECT_EQ(heard.keysOf(store.domainName()).last(), QStringLiteral("edited"));
    EXPECT_EQ(store.string(QStringLiteral("edited")), QStringLiteral("3"));
}
