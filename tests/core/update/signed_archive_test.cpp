#include "core/update/bundle_layout.h"
#include "core/update/file_list.h"
#include "core/update/release_builder.h"
#include "core/update/signed_archive.h"
#include "core/update/update_failure.h"
#include "core/update/verification.h"
#include "core/update/zip_extractor.h"
#include "core/update/zip_writer.h"

#include "update_fixture.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace tovik {
namespace {

using AppUpdate::Failure;

const QString id = QStringLiteral("com.kelm.tovik");

qint64 bytesUnder(const QString& folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

class SignedArchive : public ::testing::Test {
protected:
    test::UpdateFixture f;

    // The app packed as a release archive, with whatever `extra` adds to it.
    QString pack(const QString& app, const std::function<void(ZipWriter&)>& extra = {})
    {
        ZipWriter zip;
        zip.addTree(app, BundleLayout::bundleName());
        if (extra)
            extra(zip);
        const QString archive = f.path(QStringLiteral("release-%1.zip").arg(++m_count));
        EXPECT_TRUE(zip.write(archive));
        return archive;
    }

private:
    int m_count = 0;
};

TEST_F(SignedArchive, AGenuineReleaseUnpacksWithinItsSignedSize)
{
    const QString app = f.makeApp(QStringLiteral("genuine"), 58);
    const QString archive = pack(app);
    const int64_t size = AppUpdate::checkArchive(archive, id, 58, 57, f.keys(), false);
    const qint64 real = bytesUnder(app);
    EXPECT_GE(size, real);
    EXPECT_LT(size, real + 1024);
    const QString unpacked = AppUpdate::unzip(archive, f.path(QStringLiteral("out")), size);
    EXPECT_NO_THROW(AppUpdate::verify(unpacked, id, 58, 57, f.keys(), false));
}

// What is signed is checked from the archive's directory and its two small entries, before
// anything is unpacked; the failures are those of a verified folder.
TEST_F(SignedArchive, RefusesBeforeUnpackingAnything)
{
    test::UpdateFixture other;
    struct Case {
        const char* name;
        std::function<QString()> archive;
        bool notarized;
        const char* text;
    };
    const Case cases[] = {
        {"another key", [&] { return pack(other.makeApp(QStringLiteral("other"), 58)); }, false,
         "The update isn't signed by Tovik: the signature doesn't match"},
        {"no signature",
         [&] {
             const QString app = f.makeApp(QStringLiteral("unsigned"), 58);
             QFile::remove(app + QLatin1Char('/') + BundleLayout::signature());
             return pack(app);
         },
         false, "The update isn't signed by Tovik: it carries no signature"},
        {"not newer", [&] { return pack(f.makeApp(QStringLiteral("old"), 57)); }, false, "The download is build 57, not newer"},
        {"another program", [&] { return pack(f.makeApp(QStringLiteral("evil"), 58, QStringLiteral("org.example.evil"))); },
         false, "The download is a different app (org.example.evil)"},
        {"not countersigned", [&] { return pack(f.makeApp(QStringLiteral("plain"), 58)); }, true,
         "Apple hasn't notarized the update: it carries no release signature"},
        {"two apps",
         [&] {
             return pack(f.makeApp(QStringLiteral("two"), 58),
                         [](ZipWriter& z) { z.addFolder(QStringLiteral("Other.app")); });
         },
         false, "The download has no Tovik.app inside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = c.archive();
        EXPECT_EQ(test::failureOf([&] { AppUpdate::checkArchive(archive, id, 58, 57, f.keys(c.notarized), c.notarized); })
                      .description(),
                  QString::fromUtf8(c.text));
    }
    const QString countersigned = pack(f.makeApp(QStringLiteral("countersigned"), 58, id, true));
    EXPECT_NO_THROW(AppUpdate::checkArchive(countersigned, id, 58, 57, f.keys(true), true));
}

// A genuine signed list with a bomb beside it, or in place of a signed file: the unpacking
// stops near the release's real size instead of writing what the archive claims.
TEST_F(SignedArchive, AnArchiveThatUnpacksToMoreThanItsSignedFilesIsCutShort)
{
    const QString app = f.makeApp(QStringLiteral("genuine"), 58);
    const QByteArray zeros(30'000'000, '\0'); // packs to some 30 kB
    const QString beside = pack(app, [&](ZipWriter& z) { z.addFile(QStringLiteral("Tovik.app/filler"), zeros); });
    ZipWriter replaced;
    replaced.addFile(QStringLiteral("Tovik.app/bin/tovik"), zeros, 0755);
    for (const QString& name : {BundleLayout::fileList(), BundleLayout::signature()}) {
        QFile file(app + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        replaced.addFile(QStringLiteral("Tovik.app/") + name, file.readAll());
    }
    const QString instead = f.path(QStringLiteral("instead.zip"));
    ASSERT_TRUE(replaced.write(instead));
    for (const QString& archive : {beside, instead}) {
        const int64_t size = AppUpdate::checkArchive(archive, id, 58, 57, f.keys(), false);
        EXPECT_LT(size, 10'000);
        const QString out = f.path(QStringLiteral("bomb-out"));
        QDir(out).removeRecursively();
        const Failure failure = test::failureOf([&] { AppUpdate::unzip(archive, out, size); });
        EXPECT_EQ(failure.description(), QStringLiteral("Couldn't unpack the update: it unpacks to more than the limit"));
        EXPECT_LT(bytesUnder(out), size + 65'536);
    }
}

// A list signed before sizes were: it still reads and verifies, and bounds nothing more
// than the old limit.
TEST_F(SignedArchive, AListOfTheOlderFormStillReads)
{
    const QString app = f.makeApp(QStringLiteral("older"), 58);
    QFile listFile(app + QLatin1Char('/') + BundleLayout::fileList());
    ASSERT_TRUE(listFile.open(QIODevice::ReadOnly));
    QJsonObject object = QJsonDocument::fromJson(listFile.readAll()).object();
    listFile.close();
    QJsonArray files;
    for (const QJsonValue& entry : object.value(QStringLiteral("files")).toArray()) {
        QJsonObject file = entry.toObject();
        EXPECT_TRUE(file.contains(QStringLiteral("size")));
        file.remove(QStringLiteral("size"));
        files.append(file);
    }
    object.insert(QStringLiteral("files"), files);
    const QByteArray older = QJsonDocument(object).toJson(QJsonDocument::Compact);
    test::UpdateFixture::write(listFile.fileName(), older);
    test::UpdateFixture::write(app + QLatin1Char('/') + BundleLayout::signature(),
                               Ed25519::sign(f.signing.privateKey, older).toBase64() + '\n');

    const auto parsed = FileList::parse(older);
    ASSERT_TRUE(parsed);
    EXPECT_FALSE(parsed->files.first().size);
    EXPECT_FALSE(parsed->contentSize());
    EXPECT_NO_THROW(AppUpdate::verify(app, id, 58, 57, f.keys(), false));
    EXPECT_EQ(AppUpdate::checkArchive(pack(app), id, 58, 57, f.keys(), false), AppUpdate::maxUnpackedBytes);

    // A size that is not a whole number of bytes is no list.
    for (const char* size : {"-1", "1.5", "\"12\"", "1e300"}) {
        QByteArray bad = R"({"identifier":"x","build":"1","files":[{"path":"a","sha256":"00","size":)";
        EXPECT_FALSE(FileList::parse(bad + size + "}]}")) << size;
    }

    // One path listed twice is no list, whichever kinds the two entries are.
    const char* twice[] = {
        R"({"identifier":"x","build":"1","files":[{"path":"a","sha256":"00"},{"path":"a","sha256":"11"}]})",
        R"({"identifier":"x","build":"1","files":[{"path":"a","sha256":"00"}],"links":[{"path":"a","target":"b"}]})",
        R"({"identifier":"x","build":"1","links":[{"path":"a","target":"b"},{"path":"a","target":"c"}]})",
    };
    for (const char* list : twice)
        EXPECT_FALSE(FileList::parse(list)) << list;
}

} // namespace
} // namespace tovik
