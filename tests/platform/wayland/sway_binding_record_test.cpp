#include "platform/wayland/sway_binding_record.h"
#include "platform/wayland/wayland_key_source.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovik::platform {
namespace {

void writeFile(const QString& path, const QByteArray& bytes, mode_t mode = 0600)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(bytes);
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// A private runtime folder of the test's own, so the record's folder is a fresh one.
class SwayRecord : public ::testing::Test {
protected:
    QTemporaryDir runtime;
    test::EnvGuard runtimeDir{"XDG_RUNTIME_DIR", runtime.path().toUtf8()};
    QString socket = QStringLiteral("/run/user/1000/sway-ipc.1000.42.sock");
};

TEST_F(SwayRecord, LivesOnlyInThePrivateRuntimeFolder)
{
    const QString path = SwayBindingRecord::path(socket);
    EXPECT_TRUE(path.startsWith(runtime.path() + QStringLiteral("/Tovik/tovik-sway-bindings-"))) << qPrintable(path);
    EXPECT_EQ(WaylandKeySource::recordPath(socket), path);
    EXPECT_NE(SwayBindingRecord::path(QStringLiteral("/run/user/1000/sway-ipc.1000.43.sock")), path)
        << "one record per compositor";
    {
        test::EnvGuard unset("XDG_RUNTIME_DIR", std::nullopt);
        const QString fallback = SwayBindingRecord::path(socket);
        // The user's own cache, never a shared folder such as /tmp.
        EXPECT_TRUE(fallback.startsWith(qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/tovik-runtime/Tovik/")))
            << qPrintable(fallback);
    }
    if (::geteuid() != 0)
        return;
    // A folder of ours another user made first (a shared runtime folder) is not used.
    QTemporaryDir shared;
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    ASSERT_TRUE(QDir(shared.path()).mkdir(QStringLiteral("Tovik")));
    ASSERT_EQ(::chown(QFile::encodeName(shared.filePath(QStringLiteral("Tovik"))).constData(), 65534, 65534), 0);
    test::EnvGuard planted("XDG_RUNTIME_DIR", shared.path().toUtf8());
    EXPECT_TRUE(SwayBindingRecord::path(socket).isEmpty());
    EXPECT_FALSE(SwayBindingRecord::write(SwayBindingRecord::path(socket), {QStringLiteral("bindsym Super_R nop tovik-down")}));
}

TEST_F(SwayRecord, PlantedRecordsAreNotRead)
{
    const QString path = SwayBindingRecord::path(socket);
    ASSERT_FALSE(path.isEmpty());
    const QByteArray bind = "bindsym --no-repeat Super_R nop tovik-down\n";
    const QString good = runtime.filePath(QStringLiteral("good"));
    writeFile(good, bind);
    const struct {
        const char* name;
        std::function<void()> plant;
        bool onlyAsRoot;
    } planted[] = {
        {"writable by everyone", [&] { writeFile(path, bind, 0666); }, false},
        {"writable by the group", [&] { writeFile(path, bind, 0620); }, false},
        {"a link to a good record", [&] { ASSERT_TRUE(QFile::link(good, path)); }, false},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }, false},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(path)); }, false},
        {"too large", [&] { writeFile(path, bind.repeated(2000)); }, false},
        {"another user's",
         [&] {
             writeFile(path, bind);
             ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
         },
         true},
    };
    for (const auto& record : planted) {
        SCOPED_TRACE(record.name);
        if (record.onlyAsRoot && ::geteuid() != 0)
            continue;
        QDir(path).removeRecursively();
        QFile::remove(path);
        record.plant();
        auto reading = std::async(std::launch::async, [&] { return SwayBindingRecord::read(path); });
        if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "reading the record blocked";
            ::close(::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK));
        }
        EXPECT_FALSE(reading.get());
    }
    QDir(path).removeRecursively();
    QFile::remove(path);
    writeFile(path, bind, 0644);
    EXPECT_EQ(SwayBindingRecord::read(path), bind) << "the owner's own, which only the owner may write";
}

// Each unbind is built from our own words and a key of key-name characters: nothing from a
// line sway would split at ';' or read as an option, a variable or a quote is sent.
TEST(SwayRecordLines, OnlyOurBindingsGiveUnbinds)
{
    const struct {
        const char* line;
        const char* unbind; // none: skipped
    } lines[] = {
        {"bindsym --no-repeat Super_R nop tovik-down", "unbindsym Super_R"},
        {"bindsym --release Super_R nop tovik-up", "unbindsym --release Super_R"},
        {"bindsym --release --no-repeat Alt_R nop tovik-up", "unbindsym --release Alt_R"},
        {"bindsym --no-repeat Mod4+Escape nop tovik-escape", "unbindsym Mod4+Escape"},
        {"bindsym   --no-repeat  Mod1+Shift_L   nop tovik-tap", "unbindsym Mod1+Shift_L"},
        {"bindsym F12;exec touch /tmp/owned nop tovik-x", nullptr},
        {"bindsym F12 nop tovik-down;exec touch /tmp/owned", nullptr},
        {"bindsym F12 nop tovik-down ; exec touch /tmp/owned", nullptr},
        {"bindsym F12 exec touch /tmp/owned", nullptr},
        {"bindsym --to-code F12 nop tovik-down", nullptr},
        {"bindsym --no-repeat --exec F12 nop tovik-down", nullptr},
        {"bindsym $mod+F12 nop tovik-down", nullptr},
        {"bindsym \"F12\" nop tovik-down", nullptr},
        {"bindsym F-12 nop tovik-down", nullptr},
        {"bindsym F12,exec nop tovik-down", nullptr},
        {"bindsym F12\tnop tovik-down", nullptr},
        {"bindsym F12 nop tovik-elsewhere", nullptr},
        {"bindsym F12 nop", nullptr},
        {"unbindsym Super_R", nullptr},
        {"exec touch /tmp/owned", nullptr},
        {"", nullptr},
    };
    for (const auto& l : lines) {
        const auto unbind = SwayBindingRecord::unbindOf(QString::fromUtf8(l.line));
        if (l.unbind)
            EXPECT_EQ(unbind, QString::fromUtf8(l.unbind)) << l.line;
        else
            EXPECT_FALSE(unbind) << l.line << " gave " << qPrintable(unbind.value_or(QString()));
    }
    const QString longKey(65, u'A');
    EXPECT_FALSE(SwayBindingRecord::unbindOf(QStringLiteral("bindsym %1 nop tovik-down").arg(longKey)));

    // A record as a crashed copy leaves it, with a planted line among ours.
    const QByteArray record = "bindsym --no-repeat Alt_R nop tovik-down\n"
                              "bindsym --release Alt_R nop tovik-up\n"
                              "bindsym F12;exec touch /tmp/owned nop tovik-x\n"
                              "bindsym --no-repeat Escape nop tovik-escape\n"
                              "bindsym --no-repeat Mod1+Escape nop tovik-escape\n"
                              "bindsym --no-repeat Escape nop tovik-escape\n";
    EXPECT_EQ(SwayBindingRecord::unbindsOf(record),
              (QStringList{QStringLiteral("unbindsym Alt_R"), QStringLiteral("unbindsym --release Alt_R"),
                           QStringLiteral("unbindsym Escape"), QStringLiteral("unbindsym Mod1+Escape")}));
}

// What this program writes it reads back whatever the umask, and our own commands all parse.
TEST_F(SwayRecord, WhatIsWrittenIsReadBack)
{
    const QString path = SwayBindingRecord::path(socket);
    QStringList binds = WaylandKeySource::bindCommands(QStringLiteral("Super_R"));
    binds += WaylandKeySource::escapeBindCommands(QStringLiteral("Super_R"));
    binds += WaylandKeySource::tapBindCommands(QStringLiteral("Super_R"));
    const mode_t before = ::umask(0);
    const bool written = SwayBindingRecord::write(path, binds);
    ::umask(before);
    ASSERT_TRUE(written);
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    const auto record = SwayBindingRecord::read(path);
    ASSERT_TRUE(record);
    EXPECT_EQ(SwayBindingRecord::unbindsOf(*record), WaylandKeySource::unbindsFor(binds));
    EXPECT_EQ(WaylandKeySource::unbindsFor(binds).size(), binds.size());
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
}

} // namespace
} // namespace tovik::platform
