#include "app/main_window/main_model.h"
#include "app/render/main_snapshots.h"
#include "app/render/render_switches.h"
#include "core/settings/tovik_settings.h"
#include "support/test_support.h"

#include <QImage>
#include <QJsonValue>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

TEST(MainSnapshots, OnlyTheExactSwitchValuesCount)
{
    using render::MainRenderOnly;
    const std::vector<std::pair<QString, MainRenderOnly>> only = {
        {QStringLiteral("cabinet"), MainRenderOnly::cabinet},
        {QStringLiteral("collection"), MainRenderOnly::collection},
        {QStringLiteral("Cabinet"), MainRenderOnly::everything},
        {QStringLiteral("collection "), MainRenderOnly::everything},
        {QStringLiteral("home"), MainRenderOnly::everything},
        {QString(), MainRenderOnly::everything},
    };
    for (const auto& [value, expected] : only)
        EXPECT_EQ(render::mainRenderOnly(value), expected) << value.toStdString();
    for (const auto& [value, sample] : {std::pair{QStringLiteral("1"), true}, std::pair{QStringLiteral("true"), false},
                                        std::pair{QStringLiteral("1 "), false}, std::pair{QString(), false}})
        EXPECT_EQ(render::mainRenderUsesSample(value), sample) << value.toStdString();
}

class MainSnapshotsRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        TovikSettings::defaults().removePersistentDomain();
        qputenv("TOVIK_SAMPLE", "1");
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        qunsetenv("TOVIK_SAMPLE");
        qunsetenv("TOVIK_RENDER_ONLY");
        TovikSettings::defaults().removePersistentDomain();
    }
    std::string run()
    {
        testing::internal::CaptureStdout();
        render::renderMain(QDir(dir.path()));
        return testing::internal::GetCapturedStdout();
    }
    QTemporaryDir dir;
};

TEST_F(MainSnapshotsRun, WritesEveryStateAtItsHeightAndPutsTheSettingsBack)
{
    TovikSettings::defaults().setString(QStringLiteral("insightsRange"), QStringLiteral("Month"));
    // "contextAwareness" is absent, and stays so.
    EXPECT_EQ(run(), "Wrote main window snapshots to " + QDir(dir.path()).absolutePath().toStdString() + "\n");

    QStringList expected;
    for (const render::MainRender& r : render::mainRenders()) {
        expected.append(r.name + QStringLiteral(".png"));
        const QImage image(QDir(dir.path()).filePath(r.name + QStringLiteral(".png")));
        const int height = r.name.startsWith(QStringLiteral("tall-")) ? 3750 : 1350;
        EXPECT_EQ(image.size(), QSize(2160, height)) << r.name.toStdString();
    }
    EXPECT_EQ(expected.size(), 25);
    EXPECT_EQ(expected.first(), QStringLiteral("home.png"));
    EXPECT_EQ(expected.last(), QStringLiteral("home-after-settings.png"));
    // The week has statistics: the share poster and its sheet follow; no kind was revealed,
    // so there is no reveal.
    expected.append(QStringLiteral("share-poster.png"));
    expected.append(QStringLiteral("share-sheet.png"));
    EXPECT_EQ(QImage(QDir(dir.path()).filePath(QStringLiteral("share-poster.png"))).size(), QSize(1080, 1350));
    QStringList written = QDir(dir.path()).entryList(QDir::Files);
    // The collection files close the run (their own test is below).
    EXPECT_TRUE(written.contains(QStringLiteral("seal-cabinet.png")));
    written.removeIf([](const QString& name) {
        for (const char* prefix : {"seal-cabinet", "home-seal-banner", "home-month-nudge", "wrapped-", "collection-"})
            if (name.startsWith(QLatin1String(prefix)))
                return true;
        return false;
    });
    written.sort();
    expected.sort();
    EXPECT_EQ(written, expected);

    EXPECT_EQ(TovikSettings::defaults().string(QStringLiteral("insightsRange")), QStringLiteral("Month"));
    EXPECT_FALSE(TovikSettings::defaults().contains(QStringLiteral("contextAwareness")));
    // The settings panel covers the window only in the rows that open it.
    const auto corner = [&](const char* name) {
        return QImage(QDir(dir.path()).filePath(QString::fromLatin1(name))).pixelColor(8, 600).rgb();
    };
    EXPECT_NE(corner("settings-general.png"), corner("home.png"));
    EXPECT_EQ(corner("settings-general.png"), corner("settings-dictation.png"));
    EXPECT_EQ(corner("home-after-settings.png"), corner("home.png"));
}

TEST_F(MainSnapshotsRun, AbsentSettingsStayAbsentAndHeldOnesComeBack)
{
    TovikSettings::defaults().setBool(QStringLiteral("contextAwareness"), true);
    run();
    EXPECT_FALSE(TovikSettings::defaults().contains(QStringLiteral("insightsRange")));
    EXPECT_EQ(TovikSettings::defaults().object(QStringLiteral("contextAwareness")), QJsonValue(true));
}

TEST_F(MainSnapshotsRun, TheCollectionModeWritesTheCollectionFilesAlone)
{
    qputenv("TOVIK_RENDER_ONLY", "collection");
    render::renderExitStatus() = 0;
    EXPECT_EQ(run(), "Wrote collection snapshots to " + QDir(dir.path()).absolutePath().toStdString() + "\n");
    EXPECT_EQ(render::renderExitStatus(), 0);
    const QStringList written = QDir(dir.path()).entryList(QDir::Files);
    for (const char* name : {"seal-cabinet.png", "seal-cabinet-secret.png", "home-seal-banner.png"})
        EXPECT_TRUE(written.contains(QLatin1String(name))) << name;
    EXPECT_FALSE(written.contains(QStringLiteral("home.png")));
    // 1096 points and 30 around, at 1.5x.
    EXPECT_EQ(QImage(QDir(dir.path()).filePath(QStringLiteral("seal-cabinet.png"))).width(), 1734);
}

TEST_F(MainSnapshotsRun, TheCabinetModeWritesTheSealSheetsAndTheCabinetOverASampleHistory)
{
    qputenv("TOVIK_RENDER_ONLY", "cabinet");
    render::renderExitStatus() = 0;
    EXPECT_EQ(run(), "Wrote cabinet renders to " + QDir(dir.path()).absolutePath().toStdString() + "\n");
    EXPECT_EQ(render::renderExitStatus(), 0);
    QStringList expected{QStringLiteral("seals-sheet-earned"), QStringLiteral("seals-sheet-locked"),
                         QStringLiteral("seals-family-firsts"), QStringLiteral("seals-family-streaks"),
                         QStringLiteral("seals-family-craft"), QStringLiteral("seals-family-languages-and-hours"),
                         QStringLiteral("seals-family-secret"), QStringLiteral("cabinet-seals"),
                         QStringLiteral("cabinet-seals-hover"), QStringLiteral("cabinet-seals-locked"),
                         QStringLiteral("cabinet-seals-locked-none"), QStringLiteral("cabinet-seals-unsaid"),
                         QStringLiteral("cabinet-shelf"), QStringLiteral("cabinet-timeline"),
                         QStringLiteral("cabinet-timeline-tall")};
    for (QString& name : expected)
        name += QStringLiteral(".png");
    QStringList written = QDir(dir.path()).entryList(QDir::Files);
    written.sort();
    expected.sort();
    EXPECT_EQ(written, expected);
    EXPECT_EQ(QImage(QDir(dir.path()).filePath(QStringLiteral("cabinet-timeline-tall.png"))).size(), QSize(2160, 2850));
    // The user's own settings are left alone.
    EXPECT_FALSE(TovikSettings::defaults().contains(QStringLiteral("sealsEarned")));
}

} // namespace
} // namespace tovik::test
