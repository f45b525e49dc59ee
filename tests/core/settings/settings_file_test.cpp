#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUuid>
#include <sys/stat.h>

#include "core/settings/defaults_store.h"
#include "core/settings/settings_changes.h"
#include "support/test_support.h"

using namespace tovik;

namespace {

QString uniqueName(const char* prefix)
{
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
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

// Rewrites the file in place, as an editor that does not rename would.
void editInPlace(const DefaultsStore& store, const QByteArray& bytes)
{
    QFile file(fileOf(store));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
    file.write(bytes);
}

mode_t modeOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// Runs this test program again as a second process that writes keys (the test
// SettingsSecondProcess.WritesKeys below) into the domain, in this process's folder:
// the key itself, or key0 to key<count - 1> when a count is given.
void startSecondProcess(QProcess& child, const QString& domain, const QString& key, const QString& value, int count = 0)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TOVIK_TEST_CHILD_CONFIG"), qEnvironmentVariable("XDG_CONFIG_HOME"));
    env.insert(QStringLiteral("TOVIK_TEST_CHILD_DOMAIN"), domain);
    env.insert(QStringLiteral("TOVIK_TEST_CHILD_KEY"), key);
    env.insert(QStringLiteral("TOVIK_TEST_CHILD_VALUE"), value);
    env.insert(QStringLiteral("TOVIK_TEST_CHILD_COUNT"), QString::number(count));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SettingsSecondProcess.WritesKeys")});
}

void finish(QProcess& child)
{
    ASSERT_TRUE(child.waitForFinished(120000));
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
}

void writeFromSecondProcess(const QString& domain, const QString& key, const QString& value)
{
    QProcess child;
    startSecondProcess(child, domain, key, value);
    finish(child);
}

struct Umask {
    explicit Umask(mode_t mask) : saved(::umask(mask)) {}
    ~Umask() { ::umask(saved); }
    mode_t saved;
};

} // namespace

TEST(SettingsSecondProcess, WritesKeys)
{
    const QByteArray folder = qgetenv("TOVIK_TEST_CHILD_CONFIG");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by the other tests as a second process";
    test::EnvGuard config("XDG_CONFIG_HOME", folder);
    const auto store = DefaultsStore::named(qEnvironmentVariable("TOVIK_TEST_CHILD_DOMAIN"));
    ASSERT_TRUE(store);
    const QString key = qEnvironmentVariable("TOVIK_TEST_CHILD_KEY");
    const QString value = qEnvironmentVariable("TOVIK_TEST_CHILD_VALUE");
    const int count = qEnvironmentVariableIntValue("TOVIK_TEST_CHILD_COUNT");
    if (count == 0)
        store->setString(key, value);
    for (int i = 0; i < count; ++i)
        store->setString(key + QString::number(i), value);
}

TEST(SettingsFile, ASecondProcesssWriteIsSeenAndKept)
{
    auto store = *DefaultsStore::named(uniqueName("test.shared."));
    store.setString(QStringLiteral("mine"), QStringLiteral("1"));
    EXPECT_FALSE(store.contains(QStringLiteral("theirs")));

    writeFromSecondProcess(store.domainName(), QStringLiteral("theirs"), QStringLiteral("2"));
    // The other process wrote its key over ours, and we read it without reopening.
    EXPECT_EQ(fileContents(store).value(QStringLiteral("mine")), QJsonValue(QStringLiteral("1")));
    EXPECT_EQ(store.string(QStringLiteral("theirs")), QStringLiteral("2"));

    // Our next write changes only our key.
    store.setString(QStringLiteral("mine"), QStringLiteral("3"));
    const auto saved = fileContents(store);
    EXPECT_EQ(saved.value(QStringLiteral("theirs")), QJsonValue(QStringLiteral("2")));
    EXPECT_EQ(saved.value(QStringLiteral("mine")), QJsonValue(QStringLiteral("3")));
}

TEST(SettingsFile, TwoProcessesWritingAtOnceLoseNoKey)
{
    auto store = *DefaultsStore::named(uniqueName("test.race."));
    QProcess child;
    startSecondProcess(child, store.domainName(), QStringLiteral("theirs"), QStringLiteral("x"), 40);
    for (int i = 0; i < 40; ++i)
        store.setString(QStringLiteral("mine%1").arg(i), QStringLiteral("y"));
    finish(child);
    EXPECT_EQ(fileContents(store).size(), 80);
}

TEST(SettingsFile, HandEditsInPlaceAreReadAndABrokenEditKeepsTheLastValues)
{
    auto store = *DefaultsStore::named(uniqueName("test.hand."));
    store.setInteger(QStringLiteral("n"), 1);
    EXPECT_EQ(store.integer(QStringLiteral("n")), 1);

    editInPlace(store, R"({"n": 22, "added": true})");
    EXPECT_EQ(store.integer(QStringLiteral("n")), 22);
    EXPECT_TRUE(store.boolean(QStringLiteral("added")));

    // Half an edit: reads keep what was last read, until the file is whole again.
    editInPlace(store, R"({"n": 3)");
    EXPECT_EQ(store.integer(QStringLiteral("n")), 22);
    editInPlace(store, R"({"n": 333})");
    EXPECT_EQ(store.integer(QStringLiteral("n")), 333);
    EXPECT_FALSE(store.contains(QStringLiteral("added")));

    // A file deleted by hand reads as empty.
    QFile::remove(fileOf(store));
    EXPECT_FALSE(store.contains(QStringLiteral("n")));
}

TEST(SettingsFile, FolderIs0700AndFiles0600WhateverTheUmask)
{
    const QString config = test::testHome() + QLatin1Char('/') + uniqueName("config.");
    test::EnvGuard home("XDG_CONFIG_HOME", config.toUtf8());
    Umask open(0);
    auto store = *DefaultsStore::named(QStringLiteral("test.modes"));
    store.setBool(QStringLiteral("k"), true);
    EXPECT_EQ(modeOf(DefaultsStore::folder()), 0700u);
    EXPECT_EQ(modeOf(fileOf(store)), 0600u);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(DefaultsStore::folder()).entryList(QDir::Files), QStringList{QStringLiteral("test.modes.json")});
}

TEST(SettingsFile, WiderFolderAndFilesLeftByOlderBuildsAreNarrowed)
{
    const QString config = test::testHome() + QLatin1Char('/') + uniqueName("config.");
    test::EnvGuard home("XDG_CONFIG_HOME", config.toUtf8());
    QDir().mkpath(DefaultsStore::folder());
    const QString path = DefaultsStore::folder() + QStringLiteral("/test.old.json");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"dictionary": ["Kubernetes"]})");
    }
    ::chmod(QFile::encodeName(DefaultsStore::folder()).constData(), 0755);
    ::chmod(QFile::encodeName(path).constData(), 0644);

    auto store = *DefaultsStore::named(QStringLiteral("test.old"));
    EXPECT_EQ(modeOf(DefaultsStore::folder()), 0700u);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(store.stringArray(QStringLiteral("dictionary")), QStringList{QStringLiteral("Kubernetes")});
}
