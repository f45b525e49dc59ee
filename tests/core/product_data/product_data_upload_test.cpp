#include "core/log/log.h"
#include "core/net/net.h"
#include "core/product_data/product_data_uploader.h"
#include "core/settings/setting_keys.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_record.h"
#include "core/error.h"

#include "fakes/fake_backend.h"
#include "support/test_support.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <thread>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;

const QDateTime noon(QDate(2026, 3, 7), QTime(12, 0), Qt::LocalTime);
const QMap<QString, QString> meta{{u"install_id"_s, u"abc"_s}, {u"mode"_s, u"full"_s}};
const std::optional<QString> token = u"tok"_s;

DictationRecord spoken(const QString& text)
{
    DictationRecord record(noon, 1, true);
    record.rawText = text;
    record.insertedText = text;
    return record;
}

// Keeps each request; fails with the set text while one is set.
class RecordingTransport final : public ProductDataTransport {
public:
    void post(const HttpRequest& request) override
    {
        std::unique_lock lock(mutex);
        requests.append(request);
        changed.notify_all();
        changed.wait(lock, [this] { return !hold; });
        if (failure)
            throw Error(*failure);
    }
    QList<QJsonObject> bodies() const
    {
        QList<QJsonObject> out;
        for (const HttpRequest& r : requests)
            out.append(QJsonDocument::fromJson(r.body).object());
        return out;
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool hold = false;
    QList<HttpRequest> requests;
    std::optional<QString> failure;
};

std::unique_ptr<ProductDataBook> bookWith(int samples, int events = 0)
{
    auto book = std::make_unique<ProductDataBook>(std::nullopt);
    book->setModeSource([] { return ProductDataMode::full; });
    for (int i = 0; i < samples; ++i)
        book->record(spoken(u"s"_s + QString::number(i)), false, {}, noon.addDays(i / 150));
    for (int i = 0; i < events; ++i)
        book->onboarding(u"step"_s, u"shown"_s, std::nullopt, noon);
    return book;
}

QString logText()
{
    Log::flush();
    QFile file(Log::fileURL());
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

TEST(ProductDataUpload, NothingToSendSendsNothing)
{
    ProductDataBook book(std::nullopt);
    book.setModeSource([] { return ProductDataMode::full; });
    book.used(u"f"_s, noon);
    auto first = book.batch(meta, false);
    ASSERT_TRUE(first);
    book.sent(*first, noon);
    EXPECT_EQ(book.days().size(), 1); // today's stays
    EXPECT_EQ(book.batch(meta, false), std::nullopt);
    RecordingTransport transport;
    ProductDataUploader::flush(book, meta, token, false, transport);
    EXPECT_TRUE(transport.requests.isEmpty());

    book.setModeSource([] { return ProductDataMode::off; });
    book.onboarding(u"x"_s, u"shown"_s, std::nullopt, noon);
    EXPECT_EQ(book.batch(meta, false), std::nullopt);
}

TEST(ProductDataUpload, BodyCarriesMetaDaysEventsAndSamples)
{
    auto book = bookWith(2, 1);
    RecordingTransport transport;
    ProductDataUploader::flush(*book, meta, u"tok"_s, false, transport);
    ASSERT_EQ(transport.requests.size(), 1);
    const HttpRequest& request = transport.requests.first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_TRUE(request.url.toString().endsWith(u"/functions/v1/collect"_s));
    EXPECT_EQ(request.header("Authorization"), "Bearer tok");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.timeout, 60);
    const QJsonObject body = transport.bodies().first();
    EXPECT_EQ(body.value(u"install_id"_s).toString(), u"abc"_s);
    EXPECT_EQ(body.value(u"days"_s).toArray().size(), 1);
    EXPECT_EQ(body.value(u"samples"_s).toArray().size(), 2);
    const QJsonObject event = body.value(u"onboarding"_s).toArray().first().toObject();
    EXPECT_TRUE(event.value(u"detail"_s).isNull());
    EXPECT_TRUE(book->samples().isEmpty());
    EXPECT_TRUE(book->onboardingEvents().isEmpty());

}

// Signed out, nothing leaves: the book keeps everything for the next signed upload.
TEST(ProductDataUpload, NothingIsSentWithoutAToken)
{
    auto book = bookWith(2, 1);
    const auto before = book->state();
    RecordingTransport transport;
    ProductDataUploader::flush(*book, meta, std::nullopt, false, transport);
    ProductDataUploader::flush(*book, meta, std::nullopt, true, transport);
    EXPECT_TRUE(transport.requests.isEmpty());
    EXPECT_EQ(book->state(), before);
}

TEST(ProductDataUpload, OnboardingOnlyCarriesOnlyEvents)
{
    auto book = bookWith(3, 2);
    RecordingTransport transport;
    ProductDataUploader::flush(*book, meta, token, true, transport);
    ASSERT_EQ(transport.requests.size(), 1);
    const QJsonObject body = transport.bodies().first();
    EXPECT_TRUE(body.value(u"days"_s).toArray().isEmpty());
    EXPECT_TRUE(body.value(u"samples"_s).toArray().isEmpty());
    EXPECT_EQ(body.value(u"onboarding"_s).toArray().size(), 2);
    EXPECT_EQ(book->samples().size(), 3);
    EXPECT_TRUE(book->onboardingEvents().isEmpty());
    EXPECT_TRUE(book->days().first().changed);
}

TEST(ProductDataUpload, BatchesOfFiftyAtMostFourAFlush)
{
    auto book = bookWith(120);
    RecordingTransport transport;
    ProductDataUploader::flush(*book, meta, token, false, transport);
    QList<qsizetype> sizes;
    for (const QJsonObject& body : transport.bodies())
        sizes.append(body.value(u"samples"_s).toArray().size());
    EXPECT_EQ(sizes, (QList<qsizetype>{50, 50, 20}));
    EXPECT_TRUE(book->samples().isEmpty());

    auto full = bookWith(300);
    RecordingTransport second;
    ProductDataUploader::flush(*full, meta, token, false, second);
    EXPECT_EQ(second.requests.size(), 4);
    EXPECT_EQ(full->samples().size(), 100);
}

TEST(ProductDataUpload, LargeSampleRowsAreHalvedUntilTheyFit)
{
    ProductDataBook book(std::nullopt);
    book.setModeSource([] { return ProductDataMode::full; });
    // 3-byte characters: each row is about 24000 bytes, fifty of them 1.2 MB.
    for (int i = 0; i < 50; ++i)
        book.record(spoken(QString(4000, QChar(0x20AC))), false, {}, noon.addDays(i / 30));
    ASSERT_EQ(book.samples().size(), 50);
    const auto batch = book.batch(meta, false);
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->samples.size(), 25);
    EXPECT_EQ(batch->samples.first(), book.samples().first().id);
}

TEST(ProductDataUpload, AcknowledgementKeepsWhatChangedMeanwhile)
{
    auto book = bookWith(0);
    book->used(u"f"_s, noon.addDays(-2));
    book->used(u"f"_s, noon);
    book->record(spoken(u"a"_s), false, {}, noon);
    book->onboarding(u"one"_s, u"shown"_s, std::nullopt, noon);
    const auto batch = book->batch(meta, false);
    ASSERT_TRUE(batch);
    book->used(u"g"_s, noon);
    book->record(spoken(u"b"_s), false, {}, noon);
    book->onboarding(u"two"_s, u"shown"_s, std::nullopt, noon);
    book->sent(*batch, noon);
    const auto days = book->days();
    ASSERT_EQ(days.size(), 1); // the older day was sent unchanged and is gone
    EXPECT_TRUE(days.first().changed);
    EXPECT_EQ(book->samples().size(), 1);
    EXPECT_EQ(book->samples().first().final, u"b"_s);
    EXPECT_EQ(book->onboardingEvents().size(), 1);
    EXPECT_EQ(book->onboardingEvents().first().step, u"two"_s);
}

TEST(ProductDataUpload, AFailureLeavesTheBookAndLogsTheKind)
{
    auto book = bookWith(2, 1);
    const auto before = book->state();
    RecordingTransport transport;
    transport.failure = u"HTTP 503: busy"_s;
    ProductDataUploader::flush(*book, meta, token, false, transport);
    EXPECT_EQ(transport.requests.size(), 1);
    EXPECT_EQ(book->state(), before);
    EXPECT_TRUE(logText().contains(u"Product data: upload waits (http_503)"_s));
}

TEST(ProductDataUpload, OneFlightAtATime)
{
    auto book = bookWith(0, 2);
    RecordingTransport transport;
    transport.hold = true;
    std::thread first([&] { ProductDataUploader::flush(*book, meta, token, true, transport); });
    {
        std::unique_lock lock(transport.mutex);
        ASSERT_TRUE(transport.changed.wait_for(lock, std::chrono::seconds(10), [&] { return !transport.requests.isEmpty(); }));
    }
    // Asked for while the first is on the wire: not sent beside it, but after it.
    book->onboarding(u"late"_s, u"shown"_s, std::nullopt, noon);
    book->record(spoken(u"x"_s), false, {}, noon);
    ProductDataUploader::flush(*book, meta, token, false, transport);
    {
        std::lock_guard lock(transport.mutex);
        EXPECT_EQ(transport.requests.size(), 1);
        transport.hold = false;
        transport.changed.notify_all();
    }
    first.join();
    const auto bodies = transport.bodies();
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(bodies[0].value(u"onboarding"_s).toArray().size(), 2);
    EXPECT_EQ(bodies[1].value(u"onboarding"_s).toArray().size(), 1);
    EXPECT_EQ(bodies[1].value(u"samples"_s).toArray().size(), 1);
    EXPECT_TRUE(book->onboardingEvents().isEmpty());
    EXPECT_TRUE(book->samples().isEmpty());
}

TEST(ProductDataUpload, EnvironmentSwitches)
{
    const auto enabled = [](std::initializer_list<std::pair<QString, QString>> vars) {
        QProcessEnvironment env;
        for (const auto& [k, v] : vars)
            env.insert(k, v);
        return ProductDataUploader::enabled(env);
    };
    EXPECT_TRUE(enabled({}));
    EXPECT_FALSE(enabled({{u"TOVIK_PRODUCT_DATA"_s, u"off"_s}}));
    EXPECT_TRUE(enabled({{u"TOVIK_PRODUCT_DATA"_s, u"OFF"_s}}));
    EXPECT_TRUE(enabled({{u"TOVIK_PRODUCT_DATA"_s, u"no"_s}}));
    EXPECT_FALSE(enabled({{u"TOVIK_DEFAULTS_SUITE"_s, u"qa"_s}}));
    EXPECT_TRUE(enabled({{u"TOVIK_DEFAULTS_SUITE"_s, QString()}}));

    test::EnvGuard off("TOVIK_PRODUCT_DATA", QByteArray("off"));
    auto book = bookWith(1);
    RecordingTransport transport;
    ProductDataUploader::flush(*book, meta, token, false, transport);
    ProductDataUploader::forget(u"id"_s, transport);
    EXPECT_TRUE(transport.requests.isEmpty());
}

TEST(ProductDataUpload, ForgetBody)
{
    RecordingTransport transport;
    ProductDataUploader::forget(u"0f0e"_s, transport);
    ASSERT_EQ(transport.requests.size(), 1);
    EXPECT_EQ(transport.bodies().first(), (QJsonObject{{u"action"_s, u"forget"_s}, {u"install_id"_s, u"0f0e"_s}}));
    EXPECT_TRUE(transport.requests.first().header("Authorization").isEmpty());
    transport.failure = u"Operation timed out after 60000 milliseconds"_s;
    ProductDataUploader::forget(u"0f0e"_s, transport);
    EXPECT_TRUE(logText().contains(u"Product data: forget failed (timeout)"_s));
}

// A session the fake backend issued, through its e-mailed code.
QString signedInToken(const fakes::FakeBackend& backend)
{
    HttpRequest request;
    request.url = QUrl(backend.baseURL().toString() + u"/auth/v1/verify"_s);
    request.method = "POST";
    request.setHeader("apikey", fakes::FakeBackend::publishableKey.toUtf8());
    request.setHeader("Content-Type", "application/json");
    request.body = R"({"type":"email","email":"a@example.com","token":")" + fakes::FakeBackend::emailCode.toUtf8() + "\"}";
    const NetReply reply = Net::data(request).await();
    return QJsonDocument::fromJson(reply.body).object().value(u"access_token"_s).toString();
}

TEST(ProductDataUpload, TheNetworkTransportPostsToTheBackend)
{
    fakes::FakeBackend backend;
    std::atomic<int> status = 200;
    backend.onFunction(u"collect"_s, fakes::FakeBackend::Rule::optionalBearer, [&](const fakes::RecordedRequest&) {
        return fakes::Reply::json("{}", status.load());
    });
    TovikSettings::withDefaults([&] {
        TovikSettings::defaults().setString(SettingKeys::backendBaseURL, backend.baseURL().toString());
        const QString session = signedInToken(backend);
        ASSERT_FALSE(session.isEmpty());
        auto book = bookWith(2, 1);
        ProductDataUploader::flushing(*book, meta, session, false).await();
        ASSERT_EQ(backend.count(u"functions/v1/collect"_s), 1);
        EXPECT_EQ(backend.bodies(u"functions/v1/collect"_s).first().value(u"samples"_s).toArray().size(), 2);
        EXPECT_EQ(backend.requests(u"functions/v1/collect"_s).first().header("Authorization"), "Bearer " + session.toUtf8());
        EXPECT_TRUE(book->samples().isEmpty());
        EXPECT_TRUE(backend.violations().isEmpty());

        // A token the backend does not know is refused, and the book keeps its content.
        book->record(spoken(u"again"_s), false, {}, noon);
        ProductDataUploader::flushing(*book, meta, u"not-a-token"_s, false).await();
        EXPECT_EQ(book->samples().size(), 1);
        EXPECT_TRUE(logText().contains(u"Product data: upload waits (http_401)"_s));

        // Signed out: no request at all.
        ProductDataUploader::flushing(*book, meta, std::nullopt, false).await();
        EXPECT_EQ(backend.count(u"functions/v1/collect"_s), 2);

        status = 503;
        ProductDataUploader::flushing(*book, meta, session, false).await();
        EXPECT_EQ(backend.count(u"functions/v1/collect"_s), 3);
        EXPECT_EQ(book->samples().size(), 1);
        EXPECT_TRUE(logText().contains(u"Product data: upload waits (http_503)"_s));
    });
}

} // namespace
} // namespace tovik
