#include "core/update/download.h"
#include "core/update/update_failure.h"
#include "core/update/update_files.h"

#include "core/concurrency/virtual_clock.h"
#include "fakes/fake_http_server.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

namespace tovik {
namespace {

using AppUpdate::Failure;

class Download : public ::testing::Test {
protected:
    fakes::FakeHttpServer server;
    QTemporaryDir temp;
    QString file = temp.path() + QStringLiteral("/Tovik-58.zip");
    QUrl url = server.url(QStringLiteral("/Tovik-58.zip"));

    void serve(fakes::Reply reply) { server.on("GET", QStringLiteral("/Tovik-58.zip"), std::move(reply)); }

    std::optional<Failure> fetch(int64_t maxBytes = 500, double timeout = 600)
    {
        try {
            AppUpdate::download(url, file, maxBytes, timeout).await();
            return std::nullopt;
        } catch (const Failure& f) {
            return f;
        }
    }
    QByteArray saved() const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // Nothing is left beside the archive after a failure.
    bool folderEmpty() const { return QDir(temp.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }
};

TEST_F(Download, SavesTheArchiveUpToTheLimit)
{
    serve(fakes::Reply::bytes(QByteArray(500, 'z')));
    EXPECT_EQ(fetch(), std::nullopt);
    EXPECT_EQ(saved(), QByteArray(500, 'z'));
    EXPECT_TRUE(server.requests().front().header("User-Agent").startsWith("Tovik/"));
}

TEST_F(Download, Refusals)
{
    struct Case {
        const char* name;
        fakes::Reply reply;
        Failure failure;
    };
    fakes::Reply streamed;
    streamed.contentType = "application/zip";
    streamed.chunks = {{QByteArray(300, 'a')}, {QByteArray(300, 'b')}, {QByteArray(300, 'c')}};
    const Case cases[] = {
        {"announced too large", fakes::Reply::bytes(QByteArray(501, 'z')), Failure::tooLarge(500)},
        {"arrives too large", streamed, Failure::tooLarge(500)},
        {"not found with a body", fakes::Reply::text("missing", 404), Failure::download(QStringLiteral("the server answered 404"))},
        {"not found, empty", fakes::Reply::bytes({}, 404), Failure::download(QStringLiteral("the server answered 404"))},
        {"server error", fakes::Reply::bytes("x", 500), Failure::download(QStringLiteral("the server answered 500"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.reply);
        EXPECT_EQ(fetch(), c.failure);
        EXPECT_TRUE(folderEmpty());
    }
}

TEST_F(Download, NeverOverwritesAnExistingFile)
{
    serve(fakes::Reply::bytes("new"));
    QFile existing(file);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    EXPECT_EQ(fetch(), Failure::download(QStringLiteral("couldn't save it (") + AppUpdate::systemText(EEXIST) + QLatin1Char(')')));
    EXPECT_EQ(saved(), "old");
}

TEST_F(Download, TransportErrorsAndCancelling)
{
    url = QUrl(QStringLiteral("http://127.0.0.1:1/Tovik-58.zip"));
    const auto refused = fetch();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), Failure::Kind::download);

    url = server.url(QStringLiteral("/Tovik-58.zip"));
    serve(fakes::Reply::bytes("x"));
    std::atomic<bool> started{false};
    auto caller = Task<void>::run([&] {
        started = true;
        while (!this_task::isCancelled())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        AppUpdate::download(url, file, 500, 600).await();
    });
    while (!started)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    caller.cancel();
    try {
        caller.await();
        ADD_FAILURE() << "downloaded";
    } catch (const Failure& f) {
        EXPECT_EQ(f, Failure::download(QStringLiteral("cancelled")));
    }
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(Download, WholeDownloadTimeLimit)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    fakes::Reply slow;
    slow.chunks = {{QByteArray(10, 'a')}, {QByteArray(10, 'b'), 20'000}};
    serve(slow);
    auto task = AppUpdate::download(url, file, 500, 90);
    ASSERT_TRUE(server.waitForRequests(1));
    clock.advance(90);
    try {
        task.await();
        ADD_FAILURE() << "downloaded";
    } catch (const Failure& f) {
        EXPECT_EQ(f, Failure::download(QStringLiteral("it took over 2 minutes")));
    }
    EXPECT_TRUE(folderEmpty());
}

TEST(DownloadText, MinutesAreRoundedUp)
{
    EXPECT_EQ(AppUpdate::tookTooLongText(60), QStringLiteral("it took over 1 minute"));
    EXPECT_EQ(AppUpdate::tookTooLongText(90), QStringLiteral("it took over 2 minutes"));
    EXPECT_EQ(AppUpdate::tookTooLongText(600), QStringLiteral("it took over 10 minutes"));
}

} // namespace
} // namespace tovik
