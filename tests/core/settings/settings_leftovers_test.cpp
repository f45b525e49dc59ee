// What a killed write leaves in the settings folder, and files at the settings path that
// must not be read whole or at all.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include "core/settings/defaults_domain.h"
#include "core/settings/settings_aside.h"
#include "core/settings/settings_file.h"
#include "support/test_support.h"

using namespace tovik;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The pid of a process that has ended.
qint64 endedPid()
{
    QProcess child;
    child.start(QStringLiteral("true"), {});
    const qint64 pid = child.processId();
    child.waitForFinished();
    return pid;
}

// The name a write of the process pid gives its temporary copy of `name`, six letters filled in.
QString temporaryOf(const char* name, qint64 pid, const char* six)
{
    return SettingsFile::temporaryName(QString::fromLatin1(name), pid).replace(QStringLiteral("XXXXXX"), QString::fromLatin1(six));
}

} // namespace

TEST(SettingsLeftovers, OnlyTemporaryCopiesOfAWriterThatEndedGoWhenTheFolderIsFirstOpened)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("settings"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDir at(folder);
    writeFile(at.filePath(QStringLiteral("com.kelm.tovik.json")), R"({"a": 1})");
    const qint64 ended = endedPid();
    ASSERT_GT(ended, 0);
    const qint64 running = ::getpid();
    const struct {
        QString name;
        bool removed;
    } names[] = {
        {temporaryOf("com.kelm.tovik.json", ended, "Ab3xYz"), true},
        // All lower case: once taken for a word of the user's, and kept for good.
        {temporaryOf("com.kelm.tovik.json", ended, "abcdef"), true},
        {temporaryOf("com.kelm.tovik.json.unreadable-20250101-101010", ended, "Qw12Er"), true},
        {temporaryOf("com.kelm.tovik.json", running, "Ab3xYz"), false}, // a write under way
        {QStringLiteral("com.kelm.tovik.json"), false},
        {QStringLiteral("com.kelm.tovik.json.backup"), false},
        {QStringLiteral("com.kelm.tovik.json.Ab3xYz"), false},
        {QStringLiteral("com.kelm.tovik.json.unreadable-20250101-101010"), false},
        {QStringLiteral("notes.txt.Ab3xYz"), false},
        {temporaryOf("com.kelm.tovik.json", ended, "Ab3xY"), false},
        {temporaryOf("com.kelm.tovik.json", ended, "Ab3x-z"), false},
        {temporaryOf("com.kelm.tovik.json", ended, "Ab3xYz") + QStringLiteral(".old"), false},
        {QStringLiteral("com.kelm.tovik.json.Ab3xYz.tovik-tmp"), false},
        {QStringLiteral("%1-Ab3xYz.tovik-tmp").arg(ended), false},
    };
    for (const auto& n : names)
        if (!QFile::exists(at.filePath(n.name)))
            writeFile(at.filePath(n.name), R"({"snippets": "a full copy"})");
    // What is no file of this user's is never removed, whatever its name.
    const QString link = temporaryOf("link.json", ended, "Ab3xYz");
    ASSERT_TRUE(QFile::link(at.filePath(QStringLiteral("com.kelm.tovik.json")), at.filePath(link)));
    const QString theirs = temporaryOf("theirs.json", ended, "Ab3xYz");
    if (::geteuid() == 0) {
        writeFile(at.filePath(theirs), "another user's");
        ASSERT_EQ(::chown(QFile::encodeName(at.filePath(theirs)).constData(), 65534, 65534), 0);
    }

    const auto domain = detail::DefaultsDomain::at(at.filePath(QStringLiteral("com.kelm.tovik.json")));
    EXPECT_EQ(domain->value(QStringLiteral("a")).toInt(), 1);
    for (const auto& n : names)
        EXPECT_NE(QFile::exists(at.filePath(n.name)), n.removed) << qPrintable(n.name);
    EXPECT_TRUE(QFileInfo(at.filePath(link)).isSymLink());
    if (::geteuid() == 0) {
        EXPECT_TRUE(QFile::exists(at.filePath(theirs)));
    }
    // The writer's own names are the ones the sweep knows.
    EXPECT_EQ(SettingsFile::writerOfTemporary(temporaryOf("a.json", 77, "Zz09aa")), 77);
    EXPECT_FALSE(SettingsFile::writerOfTemporary(QStringLiteral("a.json.Zz09aa")));
}

TEST(SettingsLeftovers, AHugeFileOrAFifoAtThePathIsKeptAsideWithoutBeingRead)
{
    QTemporaryDir dir;
    const QString huge = dir.filePath(QStringLiteral("huge.json"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"snippet": ")");
        ASSERT_TRUE(file.resize(SettingsFile::maxBytes + 1));
    }
    const auto big = detail::DefaultsDomain::at(huge);
    EXPECT_TRUE(big->value(QStringLiteral("snippet")).isUndefined());
    const QStringList copies = SettingsAside::copiesOf(huge);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(QFileInfo(copies.first()).fileName().startsWith(QStringLiteral("huge.json.unreadable-")));
    EXPECT_EQ(QFileInfo(copies.first()).size(), SettingsFile::maxBytes + 1);
    EXPECT_EQ(QFileInfo(copies.first()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    // Held: the program's writes stay in memory and the file is left as it is.
    big->setValue(QStringLiteral("x"), 5);
    EXPECT_EQ(big->value(QStringLiteral("x")).toInt(), 5);
    EXPECT_EQ(QFileInfo(huge).size(), SettingsFile::maxBytes + 1);
    EXPECT_EQ(SettingsAside::copiesOf(huge).size(), 1);

    const QString fifo = dir.filePath(QStringLiteral("fifo.json"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    auto reading = std::async(std::launch::async, [&] {
        const auto domain = detail::DefaultsDomain::at(fifo);
        return domain->value(QStringLiteral("a"));
    });
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "reading the settings blocked on a FIFO";
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        ::close(writer);
    }
    EXPECT_TRUE(reading.get().isUndefined());
    const QStringList moved = SettingsAside::copiesOf(fifo);
    ASSERT_EQ(moved.size(), 1);
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(moved.first()).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // The path is free again, and the settings are written to a file of their own.
    const auto domain = detail::DefaultsDomain::at(fifo);
    domain->setValue(QStringLiteral("a"), 7);
    EXPECT_EQ(QJsonDocument::fromJson(readFile(fifo)).object().value(QStringLiteral("a")).toInt(), 7);
}

// A link at the settings path to a file of another user (or a link another user made) is
// neither followed to read, nor to narrow, nor to write: the target keeps its bytes, owner and
// mode, nothing of it is copied into the settings folder, and the settings start afresh.
TEST(SettingsLeftovers, ALinkToAnotherUsersFileIsNeverReadNarrowedOrCopied)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another user can be made only as root";
    const QByteArray theirs = R"({"a": 1, "note": "their own words"})";
    const struct {
        const char* name;
        bool theirTarget;
        bool theirLink;
    } links[] = {
        {"to their file", true, false},
        {"made by them", false, true},
    };
    for (const auto& l : links) {
        SCOPED_TRACE(l.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("settings"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString target = dir.filePath(QStringLiteral("elsewhere.json"));
        writeFile(target, theirs);
        ::chmod(QFile::encodeName(target).constData(), 0644);
        if (l.theirTarget) {
            ASSERT_EQ(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
        }
        const QString path = folder + QStringLiteral("/com.kelm.tovik.json");
        ASSERT_TRUE(QFile::link(target, path));
        if (l.theirLink) {
            ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        }

        const auto domain = detail::DefaultsDomain::at(path);
        EXPECT_TRUE(domain->value(QStringLiteral("a")).isUndefined()) << "read through the link";
        domain->setValue(QStringLiteral("x"), 5);
        EXPECT_EQ(domain->value(QStringLiteral("x")).toInt(), 5);

        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0644u);
        EXPECT_EQ(info.st_uid, l.theirTarget ? 65534u : 0u);
        EXPECT_EQ(readFile(target), theirs);
        // The link itself is kept aside (as a link), and the settings are a file of their own.
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::System)) {
            const QString file = QDir(folder).filePath(name);
            if (QFileInfo(file).isSymLink())
                EXPECT_TRUE(name.startsWith(QStringLiteral("com.kelm.tovik.json.unreadable-"))) << qPrintable(name);
            else
                EXPECT_FALSE(readFile(file).contains("their own words")) << qPrintable(name) << " holds a copy";
        }
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_EQ(QJsonDocument::fromJson(readFile(path)).object().value(QStringLiteral("x")).toInt(), 5);
    }
}

// A link of the user's own to a file of theirs (a dotfile manager's) keeps working: read
// through, written through (the link stays, the file beside it is replaced), no copy left.
TEST(SettingsLeftovers, TheUsersOwnLinkIsReadAndWrittenThrough)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("settings"));
    const QString dotfiles = dir.filePath(QStringLiteral("dotfiles"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(dotfiles));
    const QString target = dotfiles + QStringLiteral("/tovik.json");
    writeFile(target, R"({"a": 1})");
    const QString path = folder + QStringLiteral("/com.kelm.tovik.json");
    ASSERT_TRUE(QFile::link(QStringLiteral("../dotfiles/tovik.json"), path));

    const auto domain = detail::DefaultsDomain::at(path);
    EXPECT_EQ(domain->value(QStringLiteral("a")).toInt(), 1);
    domain->setValue(QStringLiteral("b"), 2);
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), QFileInfo(target).canonicalFilePath());
    const QJsonObject written = QJsonDocument::fromJson(readFile(target)).object();
    EXPECT_EQ(written.value(QStringLiteral("a")).toInt(), 1);
    EXPECT_EQ(written.value(QStringLiteral("b")).toInt(), 2);
    EXPECT_EQ(QDir(dotfiles).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("tovik.json")});
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("com.kelm.tovik.json")});
    // An edit made through the link is seen.
    writeFile(target, R"({"a": 3, "b": 2})");
    domain->refresh(true);
    EXPECT_EQ(domain->value(QStringLiteral("a")).toInt(), 3);
}
