#include "app/main_window/main_model.h"
#include "app/main_window/sidebar.h"
#include "app/render/foundation_renders.h"
#include "app/render/sample_history.h"
#include "core/settings/tovik_settings.h"
#include "support/test_support.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

TEST(SampleHistory, FiftyFourDictationsOverSevenDaysNewestFromSlack)
{
    const auto store = render::sampleStore();
    ASSERT_TRUE(store);
    const QList<DictationRecord> all = store->recent(100);
    ASSERT_EQ(all.size(), 54);
    const DictationRecord& newest = all.first();
    EXPECT_EQ(newest.appName, QStringLiteral("Slack"));
    EXPECT_NEAR(newest.createdAt.secsTo(QDateTime::currentDateTimeUtc()) / 60.0, 67, 1);
    EXPECT_NEAR(all.last().createdAt.secsTo(QDateTime::currentDateTimeUtc()) / 60.0, 9478, 1);
    // Durations follow characters, not bytes: the Spanish rows last exactly 4 seconds.
    for (const DictationRecord& r : all) {
        if (r.appName == QStringLiteral("WhatsApp")) {
            EXPECT_DOUBLE_EQ(r.audioDuration, 4.0);
        }
    }
}

TEST(FoundationRenders, WritesEveryFileAtFullSizeAndSaysWhere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    testing::internal::CaptureStdout();
    render::renderFoundation(QDir(dir.path()));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Wrote foundation renders to " + QDir(dir.path()).absolutePath().toStdString() + "\n");

    const QStringList names = {QStringLiteral("sidebar"), QStringLiteral("sidebar-hover"),
                               QStringLiteral("checklist-dictionary"), QStringLiteral("checklist-handsFree"),
                               QStringLiteral("checklist-commandMode"), QStringLiteral("checklist-firstDictation"),
                               QStringLiteral("scaffold-tooltip"), QStringLiteral("scaffold-menu"),
                               QStringLiteral("report"), QStringLiteral("report-typed"), QStringLiteral("feedback"),
                               QStringLiteral("confirm"), QStringLiteral("premium-modal"), QStringLiteral("toast")};
    QStringList written = QDir(dir.path()).entryList(QDir::Files);
    written.sort();
    QStringList expected;
    for (const QString& name : names)
        expected.append(name + QStringLiteral(".png"));
    expected.sort();
    EXPECT_EQ(written, expected);
    for (const QString& name : names) {
        const QImage image(QDir(dir.path()).filePath(name + QStringLiteral(".png")));
        EXPECT_EQ(image.size(), QSize(1440, 900)) << name.toStdString();
    }
    // The sidebar's own colour at its left edge; a modal dims it.
    const QColor sidebar(0x2D, 0x31, 0x35);
    EXPECT_EQ(QImage(QDir(dir.path()).filePath(QStringLiteral("sidebar.png"))).pixelColor(8, 450).rgb(), sidebar.rgb());
    EXPECT_NE(QImage(QDir(dir.path()).filePath(QStringLiteral("confirm.png"))).pixelColor(8, 450).rgb(), sidebar.rgb());
}

} // namespace
} // namespace tovik::test
