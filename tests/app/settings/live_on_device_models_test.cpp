#include "app/settings/live_on_device_models.h"
#include "core/settings/tovik_settings.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

// Answers the folder question at once with the test's folder.
class AnsweredFolders final : public DataExporter::FolderPanel {
public:
    Task<std::optional<QString>> chooseFolder(const Request&) override
    {
        ++asked;
        return Task<std::optional<QString>>::ready(answer);
    }
    void reveal(const QString&) override {}

    std::optional<QString> answer;
    int asked = 0;
};

// The rows' source over the program's model: a picked folder is taken only when it holds
// every file the engine reads, and going back to the hub's copy forgets it.
TEST(LiveOnDeviceModels, APickedFolderIsTakenOnlyWhole)
{
    TovikSettings::defaults().removePersistentDomain();
    QTemporaryDir cache;
    QTemporaryDir folder;
    ASSERT_TRUE(cache.isValid() && folder.isValid());
    EnvGuard hubCache("HF_HUB_CACHE", cache.path().toUtf8());
    EnvGuard named("TOVIK_ON_DEVICE_MODEL", std::nullopt);
    const auto panel = std::make_shared<AnsweredFolders>();
    const std::unique_ptr<OnDeviceModelSource> source = liveOnDeviceModels(hub::OnDeviceModels::shared(), panel);
    int changes = 0;
    QObject::connect(source.get(), &OnDeviceModelSource::changed, source.get(), [&changes] { ++changes; });
    const auto pick = [&] {
        const int before = changes;
        source->pickFolder();
        ASSERT_TRUE(waitUntil([&] { return changes > before; }));
    };

    panel->answer = folder.path();
    pick();
    OnDeviceModelShown shown = source->shown();
    ASSERT_TRUE(shown.folderFailure);
    EXPECT_TRUE(shown.folderFailure->contains(u"does not hold a whole model"_qs)) << shown.folderFailure->toStdString();
    EXPECT_FALSE(shown.userFolder);
    EXPECT_EQ(shown.state, OnDeviceModelShown::State::absent);
    EXPECT_FALSE(TovikSettings::onDeviceModelFolder());

    for (const QString& file : hub::whisperFiles()) {
        QFile f(QDir(folder.path()).filePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    pick();
    shown = source->shown();
    EXPECT_FALSE(shown.folderFailure) << "a later folder that is whole clears the refusal";
    EXPECT_EQ(shown.userFolder, std::optional(QDir::cleanPath(folder.path())));
    EXPECT_EQ(shown.state, OnDeviceModelShown::State::present);

    // A cancelled question changes nothing.
    panel->answer.reset();
    source->pickFolder();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->asked, 3);
    EXPECT_EQ(source->shown().userFolder, std::optional(QDir::cleanPath(folder.path())));

    source->useHubCopy();
    EXPECT_FALSE(source->shown().userFolder);
    EXPECT_EQ(source->shown().state, OnDeviceModelShown::State::absent) << "nothing in the hub's cache here";
    TovikSettings::defaults().removePersistentDomain();
}

} // namespace
} // namespace tovik::test
