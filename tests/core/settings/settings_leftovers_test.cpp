// What a killed write leaves in the settings folder, and files at the settings path that
// must not be read whole or at all.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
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

} // namespace

TEST(SettingsLeftovers, TemporaryCopiesOfAKilledWriteGoWhenTheFolderIsFirstOpened)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("settings"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDir at(folder);
    writeFile(at.filePath(QStringLiteral("com.kelm.tovik.json")), R"({"a": 1})");
    const char* left[] = {"com.kelm.tovik.json.Ab3xYz", "com.kelm.tovik.json.q9ZZ01",
                          "com.kelm.tovik.json.unreadable-20250101-101010.Qw12Er"};
    const char* kept[] = {"com.kelm.tovik.json", "com.kelm.tovik.json.backup", "com.kelm.tovik.json.unreadable-20250101-101010",
                          "notes.txt.Ab3xYz", "com.kelm.tovik.json.Ab3xY"};
    for (const char* name : left)
        writeFile(at.filePath(QString::fromLatin1(name)), R"({"snippets": "a full copy"})");
    for (const char* name : kept)
        if (!QFile::exists(at.filePath(QString::fromLatin1(name))))
            writeFile(at.filePath(QString::fromLatin1(name)), "the user's");

    const auto domain = detail::DefaultsDomain::at(at.filePath(QStringLiteral("com.kelm.tovik.json")));
    EXPECT_EQ(domain->value(QStringLiteral("a")).toInt(), 1);
    QStringList expected;
    for (const char* name : kept)
        expected.append(QString::fromLatin1(name));
    expected.sort();
    EXPECT_EQ(at.entryList(QDir::Files, QDir::Name), expected);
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
