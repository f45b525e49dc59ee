#include "core/update/update_failure.h"
#include "core/update/update_files.h"
#include "core/update/zip_extractor.h"
#include "core/update/zip_writer.h"

#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace tovik {
namespace {

using AppUpdate::Failure;

class ZipExtractor : public ::testing::Test {
protected:
    QTemporaryDir temp;
    QString archive() const { return temp.path() + QStringLiteral("/a.zip"); }
    QString out() const { return temp.path() + QStringLiteral("/out"); }

    void write(const ZipWriter& zip) { ASSERT_TRUE(zip.write(archive())); }

    mode_t modeOf(const QString& relative) const
    {
        struct stat info {};
        ::lstat(QFile::encodeName(out() + QLatin1Char('/') + relative).constData(), &info);
        return info.st_mode;
    }
};

// Of the archive's modes only the owner's execute bit counts: no privilege bits, and
// nothing writable by anyone but the owner, whatever the archive says.
TEST_F(ZipExtractor, UnpacksFilesFoldersAndInsideLinksWithInstalledModesOnly)
{
    ZipWriter zip;
    zip.addFolder(QStringLiteral("Tovik.app"), 0777);
    zip.addFile(QStringLiteral("Tovik.app/bin/tovik"), QByteArray(100'000, 'x'), 04755);
    zip.addFile(QStringLiteral("Tovik.app/bin/helper"), "x", 0777);
    zip.addFile(QStringLiteral("Tovik.app/bin/run-by-owner"), "x", 0700);
    zip.addFile(QStringLiteral("Tovik.app/empty"), {}, 0666);
    zip.addFile(QStringLiteral("Tovik.app/private"), "x", 0400);
    zip.addFolder(QStringLiteral("Tovik.app/share"), 0700);
    zip.addFile(QStringLiteral("Tovik.app/lib/Versions/A/data"), "data", 02644);
    zip.addLink(QStringLiteral("Tovik.app/lib/Versions/Current"), QStringLiteral("A"));
    zip.addLink(QStringLiteral("Tovik.app/lib/data"), QStringLiteral("Versions/Current/data"));
    zip.addFolder(QStringLiteral("__MACOSX"));
    write(zip);

    const QString app = AppUpdate::unzip(archive(), out());
    EXPECT_EQ(app, out() + QStringLiteral("/Tovik.app"));
    QFile program(app + QStringLiteral("/bin/tovik"));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    EXPECT_EQ(program.readAll(), QByteArray(100'000, 'x'));
    const std::pair<const char*, mode_t> modes[] = {
        {"Tovik.app", 0755},       {"Tovik.app/bin/tovik", 0755}, {"Tovik.app/bin/helper", 0755},
        {"Tovik.app/bin/run-by-owner", 0755}, {"Tovik.app/empty", 0644}, {"Tovik.app/private", 0644},
        {"Tovik.app/share", 0755}, {"Tovik.app/lib/Versions/A/data", 0644},
    };
    for (const auto& [path, mode] : modes)
        EXPECT_EQ(modeOf(QString::fromUtf8(path)) & 07777, mode) << path;
    EXPECT_TRUE(S_ISLNK(modeOf(QStringLiteral("Tovik.app/lib/data"))));
    QFile data(app + QStringLiteral("/lib/data"));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_EQ(data.readAll(), "data");
}

TEST_F(ZipExtractor, RefusesUnsafeArchives)
{
    struct Case {
        const char* name;
        std::function<void(ZipWriter&)> fill;
        const char* detail; // part of the failure's text
    };
    const Case cases[] = {
        {"absolute path", [](ZipWriter& z) { z.addFile(QStringLiteral("/tmp/evil"), "x"); }, "absolute"},
        {"climbing name", [](ZipWriter& z) { z.addFile(QStringLiteral("Tovik.app/../../evil"), "x"); }, "climbs out"},
        {"device file", [](ZipWriter& z) { z.addRaw(QStringLiteral("Tovik.app/dev"), {}, S_IFCHR | 0666); }, "device"},
        {"fifo", [](ZipWriter& z) { z.addRaw(QStringLiteral("Tovik.app/fifo"), {}, S_IFIFO | 0666); }, "special"},
        {"absolute link", [](ZipWriter& z) { z.addLink(QStringLiteral("Tovik.app/etc"), QStringLiteral("/etc")); }, "links outside"},
        {"climbing link",
         [](ZipWriter& z) { z.addLink(QStringLiteral("Tovik.app/up"), QStringLiteral("../../home")); },
         "links outside"},
        // Each link stays inside by its text alone; chained, the second climbs out through the first.
        {"chained links",
         [](ZipWriter& z) {
             z.addFolder(QStringLiteral("Tovik.app/a/b"));
             z.addFolder(QStringLiteral("Tovik.app/c/d/e"));
             z.addLink(QStringLiteral("Tovik.app/a/b/top"), QStringLiteral("../.."));
             z.addLink(QStringLiteral("Tovik.app/c/d/e/out"), QStringLiteral("../../../a/b/top/../.."));
         },
         "links outside"},
        {"a link that climbs and comes back",
         [](ZipWriter& z) { z.addLink(QStringLiteral("Tovik.app/a/same"), QStringLiteral("../a")); },
         "links outside"},
        {"write through a link",
         [](ZipWriter& z) {
             z.addLink(QStringLiteral("Tovik.app/lib"), QStringLiteral("/tmp"));
             z.addFile(QStringLiteral("Tovik.app/lib/evil"), "x");
         },
         "links outside"},
        {"name given twice",
         [](ZipWriter& z) {
             z.addFile(QStringLiteral("Tovik.app/a"), "1");
             z.addFile(QStringLiteral("Tovik.app/a"), "2");
         },
         "twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(out()).removeRecursively();
        ZipWriter zip;
        c.fill(zip);
        write(zip);
        try {
            AppUpdate::extractZip(archive(), out());
            ADD_FAILURE() << "unpacked";
        } catch (const Failure& f) {
            EXPECT_EQ(f.kind(), Failure::Kind::unzip);
            EXPECT_TRUE(f.detail().contains(QString::fromUtf8(c.detail))) << f.detail().toStdString();
        }
        EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/evil")));
    }
}

TEST_F(ZipExtractor, CapsTheUnpackedSize)
{
    ZipWriter zip;
    zip.addFile(QStringLiteral("Tovik.app/big"), QByteArray(3'000'000, '\0')); // packs to a few kB
    write(zip);
    EXPECT_THROW(AppUpdate::extractZip(archive(), out(), 1'000'000), Failure);
    QDir(out()).removeRecursively();
    EXPECT_NO_THROW(AppUpdate::extractZip(archive(), out(), 3'000'000));
}

TEST_F(ZipExtractor, RefusesDamagedArchives)
{
    ZipWriter zip;
    zip.addFile(QStringLiteral("Tovik.app/a"), QByteArray(5000, 'a'));
    QByteArray bytes = zip.finish();
    for (const qsizetype at : {qsizetype(60), bytes.size() - 10}) {
        QByteArray broken = bytes;
        broken[at] = char(broken[at] ^ 0x5a);
        QFile f(archive());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(broken);
        f.close();
        QDir(out()).removeRecursively();
        EXPECT_THROW(AppUpdate::extractZip(archive(), out()), Failure) << at;
    }
    QFile f(archive());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a zip at all");
    f.close();
    EXPECT_THROW(AppUpdate::extractZip(archive(), out()), Failure);
}

TEST_F(ZipExtractor, FindsExactlyOneAppAtTheTop)
{
    struct Case {
        const char* name;
        std::function<void(ZipWriter&)> fill;
    };
    const Case notAnApp[] = {
        {"two apps",
         [](ZipWriter& z) {
             z.addFolder(QStringLiteral("Tovik.app"));
             z.addFolder(QStringLiteral("Other.app"));
         }},
        {"capital extension", [](ZipWriter& z) { z.addFolder(QStringLiteral("Tovik.APP")); }},
        {"nested", [](ZipWriter& z) { z.addFolder(QStringLiteral("sub/Tovik.app")); }},
        {"app is a file", [](ZipWriter& z) { z.addFile(QStringLiteral("Tovik.app"), "x"); }},
        {"app is a link",
         [](ZipWriter& z) {
             z.addFolder(QStringLiteral("real"));
             z.addLink(QStringLiteral("Tovik.app"), QStringLiteral("real"));
         }},
    };
    for (const Case& c : notAnApp) {
        SCOPED_TRACE(c.name);
        QDir(out()).removeRecursively();
        ZipWriter zip;
        c.fill(zip);
        write(zip);
        EXPECT_EQ(([&] {
                      try {
                          AppUpdate::unzip(archive(), out());
                      } catch (const Failure& f) {
                          return f.kind();
                      }
                      return Failure::Kind::download;
                  }()),
                  Failure::Kind::notAnApp);
    }
}

} // namespace
} // namespace tovik
