#include "app/account/invite_view.h"
#include "app/account/reports_admin_view.h"
#include "app/render/referral_renders.h"

#include "support/test_support.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovik {
namespace {

QStringList written(const char* only)
{
    test::EnvGuard filter("TOVIK_RENDER_ONLY", only ? std::optional<QByteArray>(only) : std::nullopt);
    QTemporaryDir folder;
    render::renderReferral(QDir(folder.path()));
    QStringList names = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
    if (!names.isEmpty()) {
        const QImage image(folder.filePath(names.first()));
        EXPECT_EQ(image.size(), QSize(2160, 1350));
    }
    return names;
}

TEST(ReferralRenders, WritesTheInviteSheetsTheSidebarAndTheAccountPage)
{
    const QStringList all = written(nullptr);
    EXPECT_EQ(all.size(), 11);
    EXPECT_TRUE(all.contains(QStringLiteral("sidebar.png")));
    EXPECT_TRUE(all.contains(QStringLiteral("settings-account.png")));
    EXPECT_EQ(written(""), written(nullptr));
    EXPECT_EQ(written("admin"), QStringList{QStringLiteral("admin-reports.png")});
    EXPECT_EQ(written("invite").size(), 8);
    EXPECT_TRUE(written("nothing").isEmpty());
    const auto samples = render::sampleReports();
    ASSERT_EQ(samples.size(), 4);
    EXPECT_EQ(samples.first().id, 41);
    EXPECT_FALSE(samples.last().hasAccount);
}

} // namespace
} // namespace tovik
