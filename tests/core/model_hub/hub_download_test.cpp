#include "core/model_hub/hub_cache.h"
#include "core/model_hub/hub_download.h"

#include "fakes/fake_model_hub.h"
#include "support/test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

#include <unistd.h>

namespace tovik::hub {
namespace {

using fakes::FakeModelHub;

QByteArray patterned(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// What a link holds, as written.
QString linkText(const QString& path)
{
    char text[4096];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
    return length < 0 ? QString() : QString::fromLocal8Bit(text, length);
}

class HubDownload : public ::testing::Test {
protected:
    FakeModelHub hub;
    QTemporaryDir temp;
    QString root = temp.path() + QStringLiteral("/hub");
    QString repo = QStringLiteral("openai/whisper-tiny");
    QString folder = root + QStringLiteral("/models--openai--whisper-tiny");
    QString commit = FakeModelHub::commit(repo);
    QByteArray config = R"({"d_model": 384})";
    // Six pieces of the fake's 64 KiB and a bit.
    QByteArray weights = patterned(6 * 64 * 1024 + 123);
    QString weightsSha = FakeModelHub::sha256(weights);
    QStringList files{QStringLiteral("config.json"), QStringLiteral("model.safetensors")};
    QList<DownloadProgress> seen;
    QString message;

    void SetUp() override
    {
        hub.publish(repo, files[0], config);
        hub.publish(repo, files[1], weights, true);
    }

    HubDownloadRequest request(const QString& name = {}) const
    {
        return {name.isEmpty() ? repo : name, files, QStringLiteral("main"), root, hub.endpoint()};
    }

    QString fetch(const HubDownloadRequest& asked, const CancelToken& cancel = {},
                  const std::function<void(const DownloadProgress&)>& also = {})
    {
        return download(asked, cancel, [&](const DownloadProgress& progress) {
            seen.append(progress);
            if (also)
                also(progress);
        });
    }
    QString fetch() { return fetch(request()); }

    // The kind of the failure (its sentence in `message`), or none when the download worked.
    std::optional<HubError::Kind> failure(const HubDownloadRequest& asked, const CancelToken& cancel = {},
                                          const std::function<void(const DownloadProgress&)>& also = {})
    {
        try {
            fetch(asked, cancel, also);
            return std::nullopt;
        } catch (const HubError& error) {
            message = error.description();
            return error.kind();
        }
    }
    std::optional<HubError::Kind> failure() { return failure(request()); }

    QString snapshot() const { return folder + QStringLiteral("/snapshots/") + commit; }
    QString partFile() const { return folder + QStringLiteral("/blobs/") + weightsSha + QStringLiteral(".incomplete"); }

    QList<fakes::RecordedRequest> contentGets()
    {
        QList<fakes::RecordedRequest> gets;
        for (const auto& request : hub.cdn().requests()) {
            if (request.method == "GET")
                gets.append(request);
        }
        return gets;
    }
};

TEST_F(HubDownload, LaysTheCacheOutAsTheHubsClientDoes)
{
    EXPECT_EQ(fetch(), snapshot());

    const QString configBlob = FakeModelHub::gitBlobHash(config);
    EXPECT_EQ(QFileInfo(snapshot() + QStringLiteral("/config.json")).symLinkTarget(),
              folder + QStringLiteral("/blobs/") + configBlob);
    EXPECT_EQ(QFile::symLinkTarget(snapshot() + QStringLiteral("/model.safetensors")),
              folder + QStringLiteral("/blobs/") + weightsSha);
    // The links are relative, so that the cache may move.
    EXPECT_EQ(linkText(snapshot() + QStringLiteral("/model.safetensors")), QStringLiteral("../../blobs/") + weightsSha);
    EXPECT_EQ(readFile(snapshot() + QStringLiteral("/config.json")), config);
    EXPECT_EQ(readFile(snapshot() + QStringLiteral("/model.safetensors")), weights);
    EXPECT_EQ(readFile(folder + QStringLiteral("/refs/main")), commit.toLatin1());
    EXPECT_FALSE(QFileInfo::exists(partFile()));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/.locks/models--openai--whisper-tiny/") + weightsSha
                                  + QStringLiteral(".lock")));
    EXPECT_EQ(cachedSnapshot(root, repo, files), snapshot());

    // The hub's client's requests: a HEAD per file, the second at the commit the first named,
    // the small file's content from the hub, the large one's from where the hub sent it.
    QStringList seenAtHub;
    for (const auto& request : hub.hub().requests()) {
        seenAtHub.append(QString::fromUtf8(request.method + ' ' + request.target));
        if (request.method == "HEAD") {
            EXPECT_EQ(request.header("Accept-Encoding"), "identity");
        }
    }
    const QString base = QStringLiteral("/openai/whisper-tiny/resolve/");
    EXPECT_EQ(seenAtHub, (QStringList{QStringLiteral("HEAD ") + base + QStringLiteral("main/config.json"),
                                      QStringLiteral("HEAD ") + base + commit + QStringLiteral("/model.safetensors"),
                                      QStringLiteral("GET ") + base + commit + QStringLiteral("/config.json")}));
    ASSERT_EQ(contentGets().size(), 1);
    EXPECT_EQ(contentGets()[0].path, QStringLiteral("/lfs/") + weightsSha);
    EXPECT_EQ(contentGets()[0].header("Range"), QByteArray());

    const qint64 total = config.size() + weights.size();
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), (DownloadProgress{total, total, {}}));
    for (qsizetype i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].total, total);
        EXPECT_GE(seen[i].received, seen[i - 1].received);
    }
}

TEST_F(HubDownload, ACacheAlreadyThereIsUsedWithNoRequest)
{
    fetch();
    hub.hub().clearRecords();
    hub.cdn().clearRecords();
    EXPECT_EQ(fetch(), snapshot());
    EXPECT_EQ(hub.hub().requestCount() + hub.cdn().requestCount(), 0);

    // Without its ref the snapshot is asked about again, but blobs already there are not fetched.
    QFile::remove(folder + QStringLiteral("/refs/main"));
    QFile::remove(snapshot() + QStringLiteral("/model.safetensors"));
    EXPECT_EQ(fetch(), snapshot());
    EXPECT_EQ(hub.cdn().requestCount(), 0);
    EXPECT_EQ(readFile(snapshot() + QStringLiteral("/model.safetensors")), weights);
    EXPECT_EQ(readFile(folder + QStringLiteral("/refs/main")), commit.toLatin1());
}

TEST_F(HubDownload, ARenamedRepositoryIsFollowedOnTheHub)
{
    hub.alias(QStringLiteral("openai/tiny-old"), repo);
    const QString old = root + QStringLiteral("/models--openai--tiny-old/snapshots/") + commit;
    EXPECT_EQ(fetch(request(QStringLiteral("openai/tiny-old"))), old);
    EXPECT_EQ(readFile(old + QStringLiteral("/model.safetensors")), weights);
    EXPECT_EQ(hub.hub().requests().value(0).target, "/openai/tiny-old/resolve/main/config.json");
    EXPECT_EQ(hub.hub().requests().value(1).target, "/openai/whisper-tiny/resolve/main/config.json");
}

TEST_F(HubDownload, RefusalsAndMissingFilesAreToldApart)
{
    struct Case {
        const char* name;
        int status;
        QByteArray errorCode;
        HubError::Kind kind;
    };
    const Case cases[] = {
        {"no such file", 404, "EntryNotFound", HubError::Kind::notFound},
        {"no such repository (the hub says 401)", 401, "RepoNotFound", HubError::Kind::notFound},
        {"gated", 401, "GatedRepo", HubError::Kind::refused},
        {"forbidden", 403, {}, HubError::Kind::refused},
        {"a server error", 500, {}, HubError::Kind::network},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hub.failWith(repo, files[1], c.status, c.errorCode);
        EXPECT_EQ(failure(), c.kind);
        EXPECT_TRUE(message.contains(QStringLiteral("model.safetensors in openai/whisper-tiny"))) << message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(snapshot() + QStringLiteral("/model.safetensors")));
    }
    EXPECT_EQ(contentGets().size(), 0);

    HubDownloadRequest unreachable = request();
    unreachable.endpoint = QStringLiteral("http://127.0.0.1:1");
    EXPECT_EQ(failure(unreachable), HubError::Kind::network);
    EXPECT_TRUE(message.startsWith(QStringLiteral("The model could not be downloaded: "))) << message.toStdString();
}

TEST_F(HubDownload, ABreakInTheMiddleIsPickedUpWithARange)
{
    hub.cutAt(repo, files[1], 100'000);
    EXPECT_EQ(fetch(), snapshot());
    EXPECT_EQ(readFile(snapshot() + QStringLiteral("/model.safetensors")), weights);
    ASSERT_EQ(contentGets().size(), 2);
    EXPECT_EQ(contentGets()[1].header("Range"), "bytes=100000-");

    // A server that answers the Range with the whole file: the part starts over.
    HubDownloadRequest again = request();
    again.cacheRoot = temp.path() + QStringLiteral("/again");
    hub.cutAt(repo, files[1], 100'000);
    hub.ignoreRanges(repo, files[1]);
    EXPECT_EQ(QFileInfo(fetch(again)).fileName(), commit);
    EXPECT_EQ(readFile(again.cacheRoot + QStringLiteral("/models--openai--whisper-tiny/snapshots/") + commit
                       + QStringLiteral("/model.safetensors")),
              weights);
    EXPECT_EQ(contentGets().last().header("Range"), "bytes=100000-");
}

TEST_F(HubDownload, ACancelledDownloadKeepsItsPartAndResumesFromIt)
{
    hub.slowDown(repo, files[1], 40);
    const CancelToken cancel;
    EXPECT_EQ(failure(request(), cancel,
                      [&](const DownloadProgress& progress) {
                          if (progress.file == files[1] && progress.received > config.size())
                              cancel.cancel();
                      }),
              HubError::Kind::cancelled);
    const qint64 kept = QFileInfo(partFile()).size();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, weights.size());
    EXPECT_FALSE(QFileInfo::exists(snapshot() + QStringLiteral("/model.safetensors")));

    hub.slowDown(repo, files[1], 0);
    EXPECT_EQ(fetch(), snapshot());
    EXPECT_EQ(readFile(snapshot() + QStringLiteral("/model.safetensors")), weights);
    EXPECT_EQ(contentGets().last().header("Range"), "bytes=" + QByteArray::number(kept) + '-');
}

TEST_F(HubDownload, ContentThatIsNotWhatTheHubAnnouncedIsThrownAway)
{
    hub.corrupt(repo, files[1]);
    EXPECT_EQ(failure(), HubError::Kind::checksum);
    EXPECT_TRUE(message.contains(QStringLiteral("checksum"))) << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(partFile()));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/blobs/") + weightsSha));
    EXPECT_FALSE(QFileInfo::exists(snapshot() + QStringLiteral("/model.safetensors")));

    // A small file's etag is no checksum of its content, but its size is checked.
    FakeModelHub other;
    other.publish(repo, files[0], config);
    other.announce(repo, files[0], config.size() - 5);
    HubDownloadRequest small = request();
    small.files = {files[0]};
    small.endpoint = other.endpoint();
    small.cacheRoot = temp.path() + QStringLiteral("/other");
    EXPECT_EQ(failure(small), HubError::Kind::checksum);
    EXPECT_TRUE(message.contains(QStringLiteral("brought %1 bytes instead of %2").arg(config.size()).arg(config.size() - 5)))
        << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(small.cacheRoot + QStringLiteral("/models--openai--whisper-tiny/snapshots")));
}

TEST_F(HubDownload, AFullDiskStopsTheDownload)
{
    // More than any disk here holds: refused before a byte is fetched.
    hub.announce(repo, files[1], qint64(1) << 50);
    EXPECT_EQ(failure(), HubError::Kind::diskFull);
    EXPECT_TRUE(message.startsWith(QStringLiteral("There is not enough free disk space for the model: it needs 1.1 PB")))
        << message.toStdString();
    EXPECT_EQ(contentGets().size(), 0);

    // A disk that fills up on the way (the part file's writes end in ENOSPC).
    hub.announce(repo, files[1], weights.size());
    QDir().mkpath(folder + QStringLiteral("/blobs"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), partFile()));
    EXPECT_EQ(failure(), HubError::Kind::diskFull);
    EXPECT_TRUE(message.startsWith(QStringLiteral("The disk is full"))) << message.toStdString();
}

TEST_F(HubDownload, NamesFromOutsideNeverLeaveTheCache)
{
    for (const QString& name : {QStringLiteral("../../etc"), QStringLiteral("/abs/path"), QStringLiteral("org/..")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(failure(request(name)), HubError::Kind::notFound);
    }
    HubDownloadRequest badFile = request();
    badFile.files = {QStringLiteral("../../../escape")};
    EXPECT_EQ(failure(badFile), HubError::Kind::notFound);
    EXPECT_EQ(hub.hub().requestCount(), 0);

    // An etag is the blob's file name: one that is a path is refused.
    hub.announce(repo, files[1], weights.size(), R"("../../../../escaped")");
    EXPECT_EQ(failure(), HubError::Kind::damaged);
    QStringList written;
    for (QDirIterator it(temp.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        written.append(it.next());
    EXPECT_TRUE(written.filter(QStringLiteral("escape")).isEmpty()) << written.join(u' ').toStdString();
}

TEST_F(HubDownload, TwoDownloadsAtOnceFetchEachBlobOnce)
{
    hub.slowDown(repo, files[1], 30);
    // The snapshot, or the sentence of the failure.
    const auto attempt = [this] {
        try {
            return download(request(), CancelToken(), {});
        } catch (const HubError& error) {
            return error.description();
        }
    };
    QString first;
    std::thread other([&] { first = attempt(); });
    // The second starts while the first is fetching the large blob.
    EXPECT_TRUE(hub.cdn().waitForRequests(1));
    const QString second = attempt();
    other.join();
    EXPECT_EQ(first, snapshot());
    EXPECT_EQ(second, snapshot());
    EXPECT_EQ(contentGets().size(), 1);
    EXPECT_EQ(readFile(snapshot() + QStringLiteral("/model.safetensors")), weights);
}

} // namespace
} // namespace tovik::hub
