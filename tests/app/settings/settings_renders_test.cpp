#include "app/render/settings_renders.h"
#include "core/settings/tovik_settings.h"
#include "support/test_support.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

// The files a run wrote, by name, with their pixel sizes.
QMap<QString, QSize> written(const QDir& dir)
{
    QMap<QString, QSize> files;
    for (const QString& name : dir.entryList(QDir::Files))
        files.insert(name, QImage(dir.filePath(name)).size());
    return files;
}

TEST(SettingsRenders, TheModalRowsAndTheUpdateSetWriteTheirFilesAndLeaveTheSettingsAlone)
{
    TovikSettings::defaults().removePersistentDomain();
    TovikSettings::setContextAwareness(true);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        EnvGuard only("TOVIK_RENDER_ONLY", QByteArray("modal"));
        testing::internal::CaptureStdout();
        render::renderSettings(QDir(dir.path()));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Wrote settings renders to " + dir.path().toStdString()), std::string::npos) << out;
    }
    const QSize picture(2160, 1350);
    const QMap<QString, QSize> modals{
        {QStringLiteral("modal-delete-account.png"), picture}, {QStringLiteral("modal-delete-history.png"), picture},
        {QStringLiteral("modal-invite.png"), picture},         {QStringLiteral("modal-language.png"), picture},
        {QStringLiteral("modal-microphone.png"), picture},     {QStringLiteral("modal-shortcuts.png"), picture},
    };
    EXPECT_EQ(written(QDir(dir.path())), modals);

    QTemporaryDir update;
    testing::internal::CaptureStdout();
    render::renderUpdate(QDir(update.path()));
    testing::internal::GetCapturedStdout();
    const QMap<QString, QSize> updates{{QStringLiteral("update-manual.png"), QSize(2880, 1800)},
                                       {QStringLiteral("update-ready.png"), QSize(2880, 1800)}};
    EXPECT_EQ(written(QDir(update.path())), updates);
    // The runs worked in a throw-away store.
    EXPECT_TRUE(TovikSettings::contextAwareness());
    EXPECT_TRUE(TovikSettings::defaults().contains(SettingKeys::contextAwareness));
    TovikSettings::defaults().removePersistentDomain();
}

TEST(SettingsRenders, TheOnDeviceSpeechStatesWriteTheirFiles)
{
    TovikSettings::defaults().removePersistentDomain();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        EnvGuard only("TOVIK_RENDER_ONLY", QByteArray("settings-model"));
        testing::internal::CaptureStdout();
        render::renderSettings(QDir(dir.path()));
        testing::internal::GetCapturedStdout();
    }
    const QSize picture(2160, 1755);
    const QMap<QString, QSize> states{
        {QStringLiteral("settings-model-absent.png"), picture},  {QStringLiteral("settings-model-downloading.png"), picture},
        {QStringLiteral("settings-model-failed.png"), picture},  {QStringLiteral("settings-model-folder.png"), picture},
        {QStringLiteral("settings-model-present.png"), picture}, {QStringLiteral("settings-model-refused.png"), picture},
        {QStringLiteral("settings-model-menu.png"), QSize(2160, 2250)},
        {QStringLiteral("settings-model-narrow.png"), QSize(1410, 1965)},
    };
    EXPECT_EQ(written(QDir(dir.path())), states);
    TovikSettings::defaults().removePersistentDomain();
}

} // namespace
} // namespace tovik::test
