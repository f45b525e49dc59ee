#include "core/model_hub/hub_cache.h"

#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovik::hub {
namespace {

using test::EnvGuard;

TEST(HubPlaces, EndpointAndCacheFollowTheHubsVariables)
{
    const QString home = QDir::homePath();
    struct Case {
        const char* name;
        std::optional<QByteArray> hubCache, hfHome, xdgCache;
        QString root;
    };
    const Case cases[] = {
        {"nothing set", std::nullopt, std::nullopt, std::nullopt, home + QStringLiteral("/.cache/huggingface/hub")},
        {"XDG cache", std::nullopt, std::nullopt, "/x/cache", QStringLiteral("/x/cache/huggingface/hub")},
        {"HF_HOME over XDG", std::nullopt, "/h/hf", "/x/cache", QStringLiteral("/h/hf/hub")},
        {"HF_HUB_CACHE over all", "/c/hub", "/h/hf", "/x/cache", QStringLiteral("/c/hub")},
        {"a home-relative value", "~/models", std::nullopt, std::nullopt, home + QStringLiteral("/models")},
        {"empty values are unset", "", "", std::nullopt, home + QStringLiteral("/.cache/huggingface/hub")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EnvGuard hubCache("HF_HUB_CACHE", c.hubCache);
        const EnvGuard hfHome("HF_HOME", c.hfHome);
        const EnvGuard xdg("XDG_CACHE_HOME", c.xdgCache);
        EXPECT_EQ(cacheRoot(), c.root);
    }

    {
        const EnvGuard unset("HF_ENDPOINT", std::nullopt);
        EXPECT_EQ(endpoint(), QStringLiteral("https://huggingface.co"));
    }
    const EnvGuard mirror("HF_ENDPOINT", "http://127.0.0.1:8080/mirror//");
    EXPECT_EQ(endpoint(), QStringLiteral("http://127.0.0.1:8080/mirror"));
}

// Names come from settings, the environment and the hub's answers: none may lead a path
// out of the cache or onto another repository's folder.
TEST(HubNames, OnlyPlainNamesReachAPath)
{
    struct Case {
        const char* text;
        bool repo, file, revision;
    };
    const Case cases[] = {
        {"openai/whisper-base.en", true, true, true},
        {"Org_1/model-v2.0", true, true, true},
        {"config.json", false, true, true},
        {"refs/pr/1", false, true, true},
        {"main", false, true, true},
        {"", false, false, false},
        {"/etc/passwd", false, false, false},
        {"../x", false, false, false},
        {"org/../x", false, false, false},
        {"org/..", false, false, false},
        {"org/na..me", false, true, true},
        {"org/.hidden", false, false, false},
        {"org//name", false, false, false},
        {"org/name/", false, false, false},
        {"a/b/c", false, true, true},
        {"org--x/name", false, true, true},
        {"org/name with space", false, false, false},
        {"org/name\\x", false, false, false},
        {"org/näme", false, false, false},
        {"org/name%2F..", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(isValidRepo(text), c.repo);
        EXPECT_EQ(isValidFileName(text), c.file);
        EXPECT_EQ(isValidRevision(text), c.revision);
    }
    EXPECT_FALSE(isValidRepo(QStringLiteral("org/") + QString(97, u'a')));

    EXPECT_EQ(repoFolder(QStringLiteral("/c"), QStringLiteral("openai/whisper-base.en")),
              QStringLiteral("/c/models--openai--whisper-base.en"));
    EXPECT_EQ(repoFolder(QStringLiteral("/c"), QStringLiteral("../../etc")), QString());
}

// A cache as the hub's own client leaves it: blobs, relative links from the snapshot, refs.
struct UserCache {
    QTemporaryDir temp;
    QString root = temp.path();
    QString repo = QStringLiteral("openai/whisper-tiny");
    QString commit = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    QString folder = root + QStringLiteral("/models--openai--whisper-tiny");
    QStringList files{QStringLiteral("config.json"), QStringLiteral("model.safetensors")};

    UserCache()
    {
        QDir().mkpath(folder + QStringLiteral("/blobs"));
        QDir().mkpath(folder + QStringLiteral("/refs"));
        QDir().mkpath(snapshot());
        for (const QString& file : files)
            addBlob(file, QStringLiteral("blob-") + file);
        writeFile(folder + QStringLiteral("/refs/main"), commit.toLatin1() + '\n');
    }

    QString snapshot() const { return folder + QStringLiteral("/snapshots/") + commit; }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    void addBlob(const QString& file, const QString& blob)
    {
        writeFile(folder + QStringLiteral("/blobs/") + blob, "content");
        QFile::link(QStringLiteral("../../blobs/") + blob, snapshot() + u'/' + file);
    }
};

TEST(UserCacheTest, AWholeSnapshotIsFoundAtItsRef)
{
    UserCache cache;
    const QString& root = cache.root;
    const QString& repo = cache.repo;
    const QString& commit = cache.commit;
    const QStringList& files = cache.files;
    EXPECT_EQ(cachedSnapshot(root, repo, files), cache.snapshot());
    EXPECT_EQ(cachedCommit(root, repo, QStringLiteral("main")), commit);
    EXPECT_EQ(cachedSnapshot(root, repo, files, commit), cache.snapshot()) << "a commit names itself";
    // Copies instead of links (a file system without them) are as good.
    QFile::remove(cache.snapshot() + QStringLiteral("/config.json"));
    UserCache::writeFile(cache.snapshot() + QStringLiteral("/config.json"), "{}");
    EXPECT_EQ(cachedSnapshot(root, repo, files), cache.snapshot());
}

TEST(UserCacheTest, ASnapshotThatCannotBeTrustedIsNotUsed)
{
    struct Case {
        const char* name;
        std::function<void(UserCache&)> spoil;
    };
    const Case cases[] = {
        {"a file missing", [](UserCache& c) { QFile::remove(c.snapshot() + QStringLiteral("/config.json")); }},
        {"a dangling link",
         [](UserCache& c) { QFile::remove(c.folder + QStringLiteral("/blobs/blob-model.safetensors")); }},
        {"a link out of blobs",
         [](UserCache& c) {
             QFile::remove(c.snapshot() + QStringLiteral("/config.json"));
             UserCache::writeFile(c.root + QStringLiteral("/elsewhere"), "x");
             QFile::link(QStringLiteral("../../../elsewhere"), c.snapshot() + QStringLiteral("/config.json"));
         }},
        {"a ref that is no commit",
         [](UserCache& c) { UserCache::writeFile(c.folder + QStringLiteral("/refs/main"), "../../../etc\n"); }},
        {"no ref", [](UserCache& c) { QFile::remove(c.folder + QStringLiteral("/refs/main")); }},
        {"a ref to another snapshot",
         [](UserCache& c) { UserCache::writeFile(c.folder + QStringLiteral("/refs/main"), QByteArray(40, 'a')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserCache fresh;
        ASSERT_TRUE(cachedSnapshot(fresh.root, fresh.repo, fresh.files));
        c.spoil(fresh);
        EXPECT_EQ(cachedSnapshot(fresh.root, fresh.repo, fresh.files), std::nullopt);
    }
    const UserCache cache;
    EXPECT_EQ(cachedSnapshot(cache.root, cache.repo, {QStringLiteral("../refs/main")}), std::nullopt);
    EXPECT_EQ(cachedSnapshot(cache.root, cache.repo, cache.files, QStringLiteral("../../x")), std::nullopt);
}

} // namespace
} // namespace tovik::hub
