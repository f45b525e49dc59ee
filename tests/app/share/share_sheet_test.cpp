#include "app/share/poster_file.h"
#include "app/share/share_sheet.h"
#include "platform/clipboard/in_memory_clipboard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using namespace Qt::StringLiterals;
using Outcome = ShareActions::Saved::Outcome;

QImage poster()
{
    QImage image(54, 67, QImage::Format_ARGB32);
    image.fill(QColor(18, 20, 22));
    return image;
}

TEST(ShareActions, CopyPutsOnePngOnTheClipboard)
{
    platform::InMemoryClipboard clipboard;
    ASSERT_TRUE(ShareActions::copy(clipboard, poster()));
    const std::optional<QByteArray> png = clipboard.data(u"image/png"_s);
    ASSERT_TRUE(png);
    EXPECT_EQ(QImage::fromData(*png, "PNG").size(), QSize(54, 67));
    EXPECT_FALSE(ShareActions::copy(clipboard, QImage()));
}

TEST(ShareActions, SaveWritesThePosterOrSaysWhyNot)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Tovik, Talks like.png"_s);
    // Cancelled: nothing written, nothing said.
    EXPECT_EQ(ShareActions::save(poster(), u"x.png"_s, [](const QString&) { return std::nullopt; }).outcome,
              Outcome::cancelled);
    // An existing file is replaced by the whole new one.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QString proposed;
    const ShareActions::Saved saved = ShareActions::save(poster(), u"Tovik, Talks like.png"_s, [&](const QString& name) {
        proposed = name;
        return std::optional(path);
    });
    EXPECT_EQ(proposed, u"Tovik, Talks like.png"_s);
    EXPECT_EQ(saved.outcome, Outcome::written);
    EXPECT_EQ(QImage(path).size(), QSize(54, 67));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary left behind
    // A folder in the way, or one that does not exist: a failure with its reason.
    for (const QString& bad : {dir.path(), dir.filePath(u"missing/poster.png"_s)}) {
        const ShareActions::Saved failed = ShareActions::save(poster(), u"x.png"_s, [&](const QString&) { return std::optional(bad); });
        EXPECT_EQ(failed.outcome, Outcome::failed) << bad.toStdString();
        EXPECT_FALSE(failed.detail.isEmpty());
    }
}

TEST(ShareActions, ABareX11DesktopOffersNoShareTargets)
{
    const QByteArray saved = qgetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("XDG_CURRENT_DESKTOP");
    EXPECT_TRUE(ShareActions::desktopTargets().isEmpty());
    if (!saved.isNull())
        qputenv("XDG_CURRENT_DESKTOP", saved);
}

TEST(ShareActions, SendHandsATargetAWholeFile)
{
    QString handed;
    const ShareTarget target{u"Test"_s, [&](const QString& path) -> std::optional<QString> {
                                 handed = path;
                                 return std::nullopt;
                             }};
    EXPECT_FALSE(ShareActions::send(target, poster(), u"Tovik, Your talker profile.png"_s));
    EXPECT_TRUE(handed.endsWith(u"Tovik, Your talker profile.png"_s));
    EXPECT_EQ(QImage(handed).size(), QSize(54, 67));
    QDir(QFileInfo(handed).path()).removeRecursively();
}

} // namespace
} // namespace tovik::test
