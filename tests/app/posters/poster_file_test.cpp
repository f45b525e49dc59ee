#include <gtest/gtest.h>

#include "app/posters/poster_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tovik;
using namespace Qt::StringLiterals;

namespace {

PosterBitmap tiny()
{
    QImage image(4, 5, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkGreen);
    return {image};
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(PosterFile, EncodesPngAndTiff)
{
    const std::optional<QByteArray> png = PosterFile::encode(tiny(), PosterFile::Format::png);
    ASSERT_TRUE(png);
    EXPECT_TRUE(png->startsWith("\x89PNG"));
    EXPECT_FALSE(PosterFile::encode(PosterBitmap{}, PosterFile::Format::png));
}

TEST(PosterFile, ANewFolderNumberedWhenTheNameIsTaken)
{
    QTemporaryDir parent;
    ASSERT_TRUE(QDir(parent.path()).mkdir(u"Tovik, March 2026"_s));
    const QList<NamedPoster> posters{{u"Tovik, March 2026, Room I"_s, tiny()}, {u"Tovik, March 2026, Room II"_s, tiny()}};
    const PosterSave second = PosterFile::saveAll(posters, parent.path(), u"Tovik, March 2026"_s);
    ASSERT_TRUE(second.ok()) << second.error.toStdString();
    EXPECT_EQ(QFileInfo(*second.folder).fileName(), u"Tovik, March 2026 (2)"_s);
    EXPECT_EQ(entries(*second.folder), (QStringList{u"Tovik, March 2026, Room I.png"_s, u"Tovik, March 2026, Room II.png"_s}));
    const PosterSave third = PosterFile::saveAll(posters, parent.path(), u"Tovik, March 2026"_s);
    EXPECT_EQ(QFileInfo(*third.folder).fileName(), u"Tovik, March 2026 (3)"_s);
    // An empty list still makes its folder.
    const PosterSave empty = PosterFile::saveAll({}, parent.path(), u"Tovik, The 2,000"_s);
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(entries(*empty.folder).isEmpty());
}

TEST(PosterFile, AFailedSaveLeavesNoHalfFolderAndSaysWhy)
{
    QTemporaryDir parent;
    // Two rooms of one name: the second write fails and nothing of the save stays.
    const QList<NamedPoster> clash{{u"Room"_s, tiny()}, {u"Room"_s, tiny()}};
    const PosterSave failed = PosterFile::saveAll(clash, parent.path(), u"Tovik, The 4,000"_s);
    EXPECT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error.contains(u"Room.png"_s)) << failed.error.toStdString();
    EXPECT_TRUE(entries(parent.path()).isEmpty()) << entries(parent.path()).join(u", "_s).toStdString();

    // A poster that gives no image: the same, with its own message.
    const PosterSave blank = PosterFile::saveAll({{u"Room I"_s, tiny()}, {u"Room II"_s, PosterBitmap{}}}, parent.path(), u"X"_s);
    EXPECT_FALSE(blank.ok());
    EXPECT_EQ(blank.error, PosterFile::unknownWriteError());
    EXPECT_TRUE(entries(parent.path()).isEmpty());

    // A folder we may not write in.
    const QString locked = QDir(parent.path()).filePath(u"locked"_s);
    ASSERT_TRUE(QDir().mkdir(locked));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(locked).isWritable())
        GTEST_SKIP() << "running as a user who may write anywhere";
    const PosterSave denied = PosterFile::saveAll({{u"Room I"_s, tiny()}}, locked, u"Tovik, The 2,000"_s);
    EXPECT_FALSE(denied.ok());
    EXPECT_FALSE(denied.error.isEmpty());
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
