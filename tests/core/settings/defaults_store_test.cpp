#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>
#include <thread>
#include <vector>

#include "core/settings/defaults_store.h"
#include "core/settings/settings_aside.h"
#include "support/test_support.h"

using namespace tovik;

namespace {

// Every test gets a domain of its own: domains live for the whole process.
DefaultsStore freshStore()
{
    return *DefaultsStore::named(QStringLiteral("test.") + QUuid::createUuid().toString(QUuid::WithoutBraces));
}

QString fileOf(const DefaultsStore& store)
{
    return DefaultsStore::folder() + QLatin1Char('/') + store.domainName() + QStringLiteral(".json");
}

QJsonObject fileContents(const DefaultsStore& store)
{
    QFile file(fileOf(store));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

TEST(DefaultsStore, LivesInTheXdgConfigFolder)
{
    EXPECT_EQ(DefaultsStore::folder(), test::testHome() + QStringLiteral("/.config/Tovik"));
    test::EnvGuard relative("XDG_CONFIG_HOME", QByteArray("relative/path"));
    EXPECT_EQ(DefaultsStore::folder(), test::testHome() + QStringLiteral("/.config/Tovik"));
    EXPECT_EQ(DefaultsStore::standard().domainName(), QStringLiteral("com.kelm.tovik"));
    EXPECT_TRUE(DefaultsStore::standard().isStandard());
}

TEST(DefaultsStore, TypedReadsKeepTheJsonTypesApart)
{
    auto store = freshStore();
    store.setString(QStringLiteral("text"), QStringLiteral("yes"));
    store.setBool(QStringLiteral("flag"), true);
    store.setInteger(QStringLiteral("count"), 42);
    store.setDouble(QStringLiteral("fraction"), -2.7);
    store.setStringArray(QStringLiteral("words"), {QStringLiteral("a"), QStringLiteral("b")});
    store.setObject(QStringLiteral("mixed"), QJsonArray{QStringLiteral("a"), 1});
    store.setDictionary(QStringLiteral("map"), QJsonObject{{QStringLiteral("k"), 1}});
    store.setData(QStringLiteral("blob"), QByteArray("\x00\xff{}", 4));

    struct Row {
        const char* key;
        std::optional<QString> string;
        bool boolean;
        qint64 integer;
        bool isArray, isDictionary, isData;
    };
    // clang-format off
    const Row rows[] = {
        {"text",     QStringLiteral("yes"), false, 0,  false, false, false},
        {"flag",     std::nullopt,          true,  1,  false, false, false},
        {"count",    std::nullopt,          true,  42, false, false, false},
        {"fraction", std::nullopt,          true,  -2, false, false, false},
        {"words",    std::nullopt,          false, 0,  true,  false, false},
        {"mixed",    std::nullopt,          false, 0,  false, false, false},
        {"map",      std::nullopt,          false, 0,  false, true,  false},
        {"blob",     std::nullopt,          false, 0,  false, false, true},
        {"absent",   std::nullopt,          false, 0,  false, false, false},
    };
    // clang-format on
    for (const auto& row : rows) {
        const QString key = QString::fromLatin1(row.key);
        SCOPED_TRACE(row.key);
        EXPECT_EQ(store.string(key), row.string);
        EXPECT_EQ(store.boolean(key), row.boolean);
        EXPECT_EQ(store.integer(key), row.integer);
        EXPECT_EQ(store.stringArray(key).has_value(), row.isArray);
        EXPECT_EQ(store.dictionary(key).has_value(), row.isDictionary);
        EXPECT_EQ(store.data(key).has_value(), row.isData);
        EXPECT_EQ(store.contains(key), key != QStringLiteral("absent"));
    }
    EXPECT_EQ(store.data(QStringLiteral("blob")), QByteArray("\x00\xff{}", 4));
    EXPECT_EQ(store.integer(QStringLiteral("huge")), 0);
    store.setInteger(QStringLiteral("huge"), 9007199254740993LL);
    EXPECT_EQ(store.integer(QStringLiteral("huge")), 9007199254740993LL);
}

TEST(DefaultsStore, WritesThroughToTheFileWithDataTagged)
{
    auto store = freshStore();
    store.setData(QStringLiteral("blob"), QByteArray("[1]"));
    store.setBool(QStringLiteral("flag"), false);
    const auto saved = fileContents(store);
    EXPECT_EQ(saved.value(QStringLiteral("blob")).toObject(),
              (QJsonObject{{QStringLiteral("$data"), QStringLiteral("WzFd")}}));
    EXPECT_EQ(saved.value(QStringLiteral("flag")), QJsonValue(false));

    store.remove(QStringLiteral("flag"));
    EXPECT_FALSE(fileContents(store).contains(QStringLiteral("flag")));
    store.setString(QStringLiteral("blob"), QString());
    EXPECT_EQ(fileContents(store).value(QStringLiteral("blob")), QJsonValue(QString()));
}

TEST(DefaultsStore, HandlesOverOneDomainShareWritesAndRemoval)
{
    auto first = freshStore();
    auto second = *DefaultsStore::named(first.domainName());
    EXPECT_TRUE(first == second);
    first.setString(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(second.string(QStringLiteral("k")), QStringLiteral("v"));

    DefaultsStore::removePersistentDomain(first.domainName());
    EXPECT_FALSE(second.contains(QStringLiteral("k")));
    EXPECT_FALSE(QFile::exists(fileOf(first)));
    second.setInteger(QStringLiteral("n"), 1);
    EXPECT_EQ(fileContents(first).value(QStringLiteral("n")).toInt(), 1);
}

TEST(DefaultsStore, RefusesNamesThatLeaveTheFolder)
{
    for (const auto* name : {"", "a/b", "..", "../evil", "com..x", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(DefaultsStore::named(QString::fromLatin1(name)));
    }
    EXPECT_TRUE(DefaultsStore::named(QStringLiteral("com.kelm.tovik.qa-1")));
    DefaultsStore::removePersistentDomain(QStringLiteral("../x")); // refused: changes nothing
}

TEST(DefaultsStore, AnUnreadableFileIsKeptAsideAndNeverWrittenOverUntilItIsMended)
{
    const QString name = QStringLiteral("test.broken.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString path = DefaultsStore::folder() + QLatin1Char('/') + name + QStringLiteral(".json");
    const QByteArray typo = R"({"didOnboard": true, "launchAtLogin": false,})";
    QDir().mkpath(DefaultsStore::folder());
    const auto writeFile = [&](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    const auto readFile = [](const QString& at) {
        QFile file(at);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    writeFile(typo);

    // Read as defaults; the bytes kept aside under a name that says so, once.
    auto store = *DefaultsStore::named(name);
    EXPECT_FALSE(store.contains(QStringLiteral("didOnboard")));
    const QStringList copies = SettingsAside::copiesOf(path);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(QFileInfo(copies.first()).fileName().startsWith(name + QStringLiteral(".json.unreadable-")));
    EXPECT_EQ(readFile(copies.first()), typo);
    EXPECT_EQ(QFileInfo(copies.first()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // The program's writes stay in memory: the file is as the user left it.
    store.setInteger(QStringLiteral("x"), 5);
    EXPECT_EQ(store.integer(QStringLiteral("x")), 5);
    EXPECT_EQ(readFile(path), typo);
    EXPECT_FALSE(store.contains(QStringLiteral("didOnboard")));
    EXPECT_EQ(SettingsAside::copiesOf(path).size(), 1);

    // Mended by hand: its values are read and writes go to it again.
    writeFile(R"({"didOnboard": true})");
    EXPECT_TRUE(store.boolean(QStringLiteral("didOnboard")));
    store.setInteger(QStringLiteral("x"), 6);
    EXPECT_EQ(fileContents(store).value(QStringLiteral("x")).toInt(), 6);
    EXPECT_TRUE(fileContents(store).value(QStringLiteral("didOnboard")).toBool());
    for (const QString& copy : SettingsAside::copiesOf(path))
        QFile::remove(copy);
}

TEST(DefaultsStore, ReadsAFileWrittenBeforeItWasOpened)
{
    const QString name = QStringLiteral("test.old.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(DefaultsStore::folder());
    {
        QFile file(DefaultsStore::folder() + QLatin1Char('/') + name + QStringLiteral(".json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"triggerKey":"rightOption","blob":{"$data":"WzFd"}})");
    }
    auto store = *DefaultsStore::named(name);
    EXPECT_EQ(store.string(QStringLiteral("triggerKey")), QStringLiteral("rightOption"));
    EXPECT_EQ(store.data(QStringLiteral("blob")), QByteArray("[1]"));
}

TEST(DefaultsStore, ConcurrentWritersThroughSeparateHandlesLoseNothing)
{
    const QString name = freshStore().domainName();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([name, t] {
            auto store = *DefaultsStore::named(name);
            for (int i = 0; i < 25; ++i)
                store.setInteger(QStringLiteral("k%1-%2").arg(t).arg(i), i);
        });
    }
    for (auto& thread : threads)
        thread.join();
    auto store = *DefaultsStore::named(name);
    EXPECT_EQ(fileContents(store).size(), 100);
    EXPECT_EQ(store.integer(QStringLiteral("k3-24")), 24);
}
