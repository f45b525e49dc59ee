#include "app/product_data/product_data_hooks.h"
#include "app/product_data/product_data_meta.h"
#include "core/concurrency/virtual_clock.h"
#include "core/log/log.h"
#include "core/product_data/product_data_book.h"
#include "core/settings/setting_keys.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_record.h"

#include "support/test_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;

class CountingTransport final : public ProductDataTransport {
public:
    void post(const HttpRequest& request) override
    {
        std::lock_guard lock(mutex);
        bodies.append(QJsonDocument::fromJson(request.body).object());
        authorizations.append(request.header("Authorization"));
    }
    QList<QJsonObject> taken()
    {
        std::lock_guard lock(mutex);
        return bodies;
    }
    std::mutex mutex;
    QList<QJsonObject> bodies;
    QList<QByteArray> authorizations;
};

DictationRecord spoken(const QString& text)
{
    DictationRecord record(QDateTime::currentDateTimeUtc(), 1, true);
    record.rawText = text;
    record.insertedText = text;
    return record;
}

QString logText()
{
    Log::flush();
    QFile file(Log::fileURL());
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// A signed-in user's token.
Task<std::optional<QString>> signedIn()
{
    return Task<std::optional<QString>>::ready(std::optional<QString>(u"tok"_s));
}

// A scheduler over a book in memory, a counting transport and a virtual clock, with the
// settings in a scratch store; sharing is chosen unless a test says otherwise.
struct HooksFixture {
    explicit HooksFixture(std::optional<ProductDataMode> chosen = ProductDataMode::full)
    {
        if (chosen)
            TovikSettings::setProductDataMode(*chosen);
    }

    VirtualClock clock;
    ScopedClock scoped{clock};
    ProductDataBook book{std::nullopt};
    CountingTransport transport;
    std::unique_ptr<ProductDataScheduler> scheduler = std::make_unique<ProductDataScheduler>(book, transport);

    // Moves time and lets the main thread run what fell due.
    void advance(double seconds)
    {
        clock.advance(seconds);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Waits for the uploads started so far to end.
    void settle() { scheduler->waitForUploads(); }
    ~HooksFixture() { scheduler->waitForUploads(); }
};

TEST(ProductDataHooks, UploadsAfterStartAndEveryThreeHours)
{
    TovikSettings::withDefaults([] {
        HooksFixture f;
        f.book.onboarding(u"a"_s, u"shown"_s, std::nullopt, f.clock.now());
        f.scheduler->start(signedIn);
        f.advance(59);
        EXPECT_EQ(f.scheduler->uploadsStarted(), 0);
        f.advance(1);
        EXPECT_TRUE(test::waitUntil([&] { return f.scheduler->uploadsStarted() == 1; }));
        f.settle();
        EXPECT_EQ(f.transport.taken().size(), 1);
        f.advance(10800 - 60);
        EXPECT_TRUE(test::waitUntil([&] { return f.scheduler->uploadsStarted() == 2; }));
        f.advance(10800);
        EXPECT_TRUE(test::waitUntil([&] { return f.scheduler->uploadsStarted() == 3; }));
    });
}

// Off, or never chosen (no choice is no consent): nothing is recorded or uploaded, even
// for a signed-in user.
TEST(ProductDataHooks, NothingIsRecordedOrUploadedWhileOffOrNotChosen)
{
    for (const bool chosen : {true, false}) {
        SCOPED_TRACE(chosen ? "off" : "not chosen");
        TovikSettings::withDefaults([chosen] {
            HooksFixture f(chosen ? std::optional(ProductDataMode::full) : std::nullopt);
            if (chosen)
                f.scheduler->setMode(ProductDataMode::off);
            f.scheduler->start(signedIn);
            for (int i = 0; i < 60; ++i)
                f.scheduler->dictation(spoken(u"x"_s + QString::number(i)), false);
            f.scheduler->onboarding(u"data"_s, u"finished"_s, std::nullopt);
            f.advance(10800);
            QCoreApplication::processEvents();
            EXPECT_EQ(f.scheduler->uploadsStarted(), 0);
            EXPECT_EQ(f.book.state(), ProductDataBook::State{});
            EXPECT_EQ(ProductDataMeta::meta().value(u"mode"_s), u"off"_s);
        });
    }
}

TEST(ProductDataHooks, AFullBatchAfterADictationStartsAnUpload)
{
    TovikSettings::withDefaults([] {
        HooksFixture f;
        f.scheduler->start(signedIn);
        for (int i = 0; i < 49; ++i)
            f.scheduler->dictation(spoken(u"x"_s + QString::number(i)), false);
        EXPECT_EQ(f.scheduler->uploadsStarted(), 0);
        EXPECT_EQ(f.book.days().first().settings.value(u"trigger"_s), u"fn"_s);
        f.scheduler->dictation(spoken(u"last"_s), false);
        EXPECT_EQ(f.scheduler->uploadsStarted(), 1);
        f.settle();
        EXPECT_EQ(f.transport.taken().first().value(u"samples"_s).toArray().size(), 50);
        EXPECT_EQ(f.transport.authorizations.first(), "Bearer tok");

        TovikSettings::setEvalCaptureEnabled(true);
        f.scheduler->dictation(spoken(u"kept for evaluation"_s), false);
        EXPECT_TRUE(f.book.samples().isEmpty());
    });
}

TEST(ProductDataHooks, OnboardingReportsLeadToOneUploadAfterTheLast)
{
    TovikSettings::withDefaults([] {
        HooksFixture f;
        f.scheduler->start(signedIn);
        f.scheduler->onboarding(u"signIn"_s, u"shown"_s, u"first_run"_s);
        f.advance(1);
        f.scheduler->onboarding(u"heard"_s, u"shown"_s, std::nullopt);
        f.advance(2.9);
        EXPECT_EQ(f.scheduler->uploadsStarted(), 0);
        f.advance(0.1);
        EXPECT_TRUE(test::waitUntil([&] { return f.scheduler->uploadsStarted() == 1; }));
        f.settle();
        EXPECT_EQ(f.transport.taken().first().value(u"onboarding"_s).toArray().size(), 2);
        EXPECT_TRUE(f.transport.taken().first().value(u"days"_s).toArray().isEmpty());

        // "finished" replaces a pending onboarding-only upload with a full one, sooner.
        f.scheduler->dictation(spoken(u"sample"_s), false);
        f.scheduler->onboarding(u"thanks"_s, u"shown"_s, std::nullopt);
        f.advance(1);
        f.scheduler->onboarding(u"thanks"_s, u"finished"_s, u"first_run"_s);
        f.advance(0.5);
        EXPECT_TRUE(test::waitUntil([&] { return f.scheduler->uploadsStarted() == 2; }));
        f.settle();
        f.advance(5);
        QCoreApplication::processEvents();
        EXPECT_EQ(f.scheduler->uploadsStarted(), 2);
        EXPECT_EQ(f.transport.taken().last().value(u"samples"_s).toArray().size(), 1);
    });
}

// A choice made, but signed out: nothing is sent, and the book keeps it for a signed upload.
TEST(ProductDataHooks, NothingLeavesWhileSignedOut)
{
    TovikSettings::withDefaults([] {
        HooksFixture f;
        f.scheduler->start([] { return Task<std::optional<QString>>::ready(std::optional<QString>()); });
        for (int i = 0; i < 50; ++i)
            f.scheduler->dictation(spoken(u"x"_s + QString::number(i)), false);
        f.advance(60);
        f.settle();
        EXPECT_GE(f.scheduler->uploadsStarted(), 1);
        EXPECT_TRUE(f.transport.taken().isEmpty());
        EXPECT_EQ(f.book.samples().size(), 50);
    });
}

TEST(ProductDataHooks, SetModeStoresTellsTheBookAndLogs)
{
    TovikSettings::withDefaults([] {
        HooksFixture f(std::nullopt);
        // Full from no choice is a choice: stored and logged.
        f.scheduler->setMode(ProductDataMode::full);
        EXPECT_EQ(TovikSettings::defaults().string(SettingKeys::productDataMode), u"full"_s);
        EXPECT_TRUE(logText().contains(u"Product data: full"_s));
        f.scheduler->dictation(spoken(u"Call Maria"_s), false);
        const QString before = logText();
        f.scheduler->setMode(ProductDataMode::full);
        EXPECT_EQ(logText(), before);
        f.scheduler->setMode(ProductDataMode::anonymized);
        EXPECT_EQ(TovikSettings::productDataMode(), ProductDataMode::anonymized);
        EXPECT_EQ(f.book.samples().first().final, u"Call [Name 1]"_s);
        EXPECT_TRUE(logText().contains(u"Product data: anonymized"_s));
        f.scheduler->setMode(ProductDataMode::off);
        EXPECT_EQ(f.book.state(), ProductDataBook::State{});
    });
}

TEST(ProductDataMeta, VersionsAndSnapshot)
{
    EXPECT_EQ(ProductDataMeta::appVersion(u"1.4.2"_s, u"57"_s), u"1.4.2 (57)"_s);
    EXPECT_EQ(ProductDataMeta::appVersion(std::nullopt, u"57"_s), u"dev (57)"_s);
    EXPECT_EQ(ProductDataMeta::appVersion(u"1.4.2"_s, std::nullopt), u"1.4.2"_s);
    EXPECT_EQ(ProductDataMeta::osVersion(u"ubuntu"_s, u"24.04.1"_s), u"ubuntu 24.04"_s);
    EXPECT_EQ(ProductDataMeta::osVersion(u"debian"_s, u"12"_s), u"debian 12"_s);
    TovikSettings::withDefaults([] {
        EXPECT_EQ(ProductDataMeta::settingsSnapshot().value(u"trigger"_s), u"fn"_s);
        TovikSettings::setTriggerKey(TriggerKey::rightOption);
        const auto snapshot = ProductDataMeta::settingsSnapshot();
        EXPECT_EQ(snapshot.value(u"trigger"_s), u"rightOption"_s);
        EXPECT_EQ(snapshot.size(), 10);
        TovikSettings::setProductDataMode(ProductDataMode::full);
        const auto meta = ProductDataMeta::meta();
        EXPECT_EQ(meta.value(u"mode"_s), u"full"_s);
        EXPECT_EQ(meta.value(u"install_id"_s), TovikSettings::productInstallID());
    });
}

} // namespace
} // namespace tovik
