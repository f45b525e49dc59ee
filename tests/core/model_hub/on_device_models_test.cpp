#include "core/model_hub/on_device_models.h"

#include "core/model_hub/hub_cache.h"
#include "core/settings/tovik_settings.h"
#include "fakes/fake_model_hub.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovik::hub {
namespace {

using test::EnvGuard;
using State = OnDeviceModels::State;

// The offered tiny checkpoints on a fake hub, with a cache of their own.
class OnDeviceModelsTest : public ::testing::Test {
protected:
    fakes::FakeModelHub hub;
    QTemporaryDir temp;
    EnvGuard cache{"HF_HUB_CACHE", (temp.path() + QStringLiteral("/hub")).toUtf8()};
    EnvGuard endpoint{"HF_ENDPOINT", hub.endpoint().toUtf8()};
    EnvGuard variable{"TOVIK_ON_DEVICE_MODEL", std::nullopt};
    QString tinyEn = QStringLiteral("openai/whisper-tiny.en");
    QString tiny = QStringLiteral("openai/whisper-tiny");
    OnDeviceModels& models = OnDeviceModels::shared();
    QList<State> states; // as each changed() left it
    QMetaObject::Connection watching;

    void SetUp() override
    {
        for (const QString& repo : {tinyEn, tiny}) {
            for (const QString& file : whisperFiles())
                hub.publish(repo, file, (repo + u'/' + file).toUtf8().repeated(file == u"model.safetensors" ? 40'000 : 1),
                            file == u"model.safetensors");
        }
        watching = QObject::connect(&models, &OnDeviceModels::changed, [this] { states.append(models.state()); });
    }
    void TearDown() override
    {
        models.cancelDownload();
        QObject::disconnect(watching);
    }

    bool settles() { return test::waitUntil([this] { return models.state() != State::downloading; }); }
};

TEST_F(OnDeviceModelsTest, DownloadsTheChosenCheckpointAndThenHasIt)
{
    TovikSettings::withDefaults([&] {
        models.choose(tinyEn);
        EXPECT_EQ(models.chosen().repo, tinyEn);
        EXPECT_EQ(models.state(), State::absent);
        EXPECT_EQ(states, QList<State>{State::absent}) << "choosing is announced";

        models.startDownload();
        EXPECT_EQ(models.state(), State::downloading);
        EXPECT_EQ(models.progress().total, whisperCheckpoint(tinyEn)->downloadBytes) << "the table's size until the hub's";
        ASSERT_TRUE(settles());
        EXPECT_EQ(models.state(), State::present);
        EXPECT_EQ(states.last(), State::present);
        EXPECT_EQ(models.modelFolder(), cachedSnapshot(cacheRoot(), tinyEn, whisperFiles()));
        EXPECT_EQ(models.progress().received, models.progress().total);
        EXPECT_EQ(models.failure(), QString());

        // Present: nothing more is fetched.
        hub.hub().clearRecords();
        models.startDownload();
        EXPECT_EQ(models.state(), State::present);
        EXPECT_EQ(hub.hub().requestCount(), 0);
    });
}

TEST_F(OnDeviceModelsTest, AFailureIsToldUntilAnotherCheckpointIsChosen)
{
    hub.failWith(tiny, QStringLiteral("model.safetensors"), 403);
    TovikSettings::withDefaults([&] {
        models.choose(tiny);
        models.startDownload();
        ASSERT_TRUE(settles());
        EXPECT_EQ(models.state(), State::failed);
        EXPECT_TRUE(models.failure().startsWith(QStringLiteral("The model hub refused the download of model.safetensors")))
            << models.failure().toStdString();
        models.choose(tinyEn);
        EXPECT_EQ(models.state(), State::absent);
        EXPECT_EQ(models.failure(), QString());
    });
}

TEST_F(OnDeviceModelsTest, ACancelledDownloadStopsAtOnceAndResumes)
{
    hub.slowDown(tinyEn, QStringLiteral("model.safetensors"), 100);
    TovikSettings::withDefaults([&] {
        models.choose(tinyEn);
        models.startDownload();
        ASSERT_TRUE(test::waitUntil([&] { return hub.cdn().requestCount() > 0; }));
        models.cancelDownload();
        EXPECT_EQ(models.state(), State::absent);
        EXPECT_EQ(states.last(), State::absent);

        hub.slowDown(tinyEn, QStringLiteral("model.safetensors"), 0);
        models.startDownload();
        ASSERT_TRUE(settles());
        EXPECT_EQ(models.state(), State::present);
    });
}

TEST_F(OnDeviceModelsTest, AFolderOfTheUsersMustHoldEveryFile)
{
    const QString folder = temp.path() + QStringLiteral("/mine");
    QDir().mkpath(folder);
    for (const QString& file : whisperFiles()) {
        if (file != u"vocab.json") {
            QFile made(folder + u'/' + file);
            made.open(QIODevice::WriteOnly);
        }
    }
    TovikSettings::withDefaults([&] {
        models.choose(tinyEn);
        try {
            models.chooseFolder(folder);
            ADD_FAILURE() << "an incomplete folder was taken";
        } catch (const HubError& error) {
            EXPECT_EQ(error.description(),
                      QStringLiteral("The folder %1 does not hold a whole model: vocab.json is missing.").arg(folder));
        }
        EXPECT_EQ(models.userFolder(), std::nullopt);

        QFile made(folder + QStringLiteral("/vocab.json"));
        made.open(QIODevice::WriteOnly);
        models.chooseFolder(folder);
        EXPECT_EQ(models.userFolder(), folder);
        EXPECT_EQ(models.state(), State::present);
        EXPECT_EQ(models.modelFolder(), folder);

        models.chooseFolder(std::nullopt);
        EXPECT_EQ(models.state(), State::absent);
    });
}

TEST_F(OnDeviceModelsTest, ADownloadReplacesAFolderThatLostItsFiles)
{
    TovikSettings::withDefaults([&] {
        models.choose(tinyEn);
        TovikSettings::setOnDeviceModelFolder(temp.path() + QStringLiteral("/unplugged"));
        EXPECT_EQ(models.state(), State::absent);
        models.startDownload();
        ASSERT_TRUE(settles());
        EXPECT_EQ(models.state(), State::present);
        EXPECT_EQ(models.userFolder(), std::nullopt);
    });
}

} // namespace
} // namespace tovik::hub
