// The files the on-device engine reads from the program's data folder, where anything can be
// put at their names: a FIFO, a link to a device or a file too large is refused without
// blocking, reading it or holding it in memory, and is replaced whole by the next write.

#include <gtest/gtest.h>

#include "core/bounded_file.h"
#include "core/providers/cepstral_mean_file.h"
#include "core/providers/pocketsphinx_dictionary.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace tovik;

namespace bounded_reads {

enum class Planted { fifo, linkToZero, oversized, good };

struct PlantedCase {
    const char* name;
    Planted kind;
};
const PlantedCase plantedCases[] = {
    {"a FIFO", Planted::fifo},
    {"a link to /dev/zero", Planted::linkToZero},
    {"a file over the bound", Planted::oversized},
    {"a good file", Planted::good},
};

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts the planted kind at path: `good` bytes, or a sparse file of `oversize` bytes.
void plant(const QString& path, Planted kind, const QByteArray& good, qint64 oversize)
{
    QFile::remove(path);
    const QByteArray encoded = QFile::encodeName(path);
    switch (kind) {
    case Planted::fifo:
        ASSERT_EQ(::mkfifo(encoded.constData(), 0600), 0);
        break;
    case Planted::linkToZero:
        ASSERT_EQ(::symlink("/dev/zero", encoded.constData()), 0);
        break;
    case Planted::oversized: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(good);
        ASSERT_TRUE(file.resize(oversize));
        break;
    }
    case Planted::good: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(good);
        break;
    }
    }
}

// Runs `read` with a limit: a read that blocks on a FIFO is unblocked and reported.
template<typename Read>
auto withinTenSeconds(const QString& path, Read read)
{
    auto reading = std::async(std::launch::async, read);
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the read blocked on " << qPrintable(path);
        ::close(::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK));
    }
    return reading.get();
}

bool isRegularFile(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool zeroIsADevice()
{
    struct stat info {};
    return ::lstat("/dev/zero", &info) == 0 && S_ISCHR(info.st_mode);
}

} // namespace bounded_reads

using namespace bounded_reads;

TEST(BoundedFile, RefusesWhatIsNoSmallRegularFileWithoutReadingIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("file"));
    constexpr qint64 bound = 4096;
    const QByteArray good = "small and regular";
    for (const PlantedCase& c : plantedCases) {
        SCOPED_TRACE(c.name);
        plant(path, c.kind, good, 64LL * 1024 * 1024 * 1024);
        const BoundedFile::Result result
            = withinTenSeconds(path, [&] { return BoundedFile::read(path, {bound, true, false, false}); });
        if (c.kind == Planted::good) {
            EXPECT_EQ(result.outcome, BoundedFile::Outcome::read);
            EXPECT_EQ(result.bytes, good);
        } else {
            EXPECT_EQ(result.outcome, BoundedFile::Outcome::refused);
            EXPECT_TRUE(result.bytes.isEmpty());
            EXPECT_FALSE(result.why.isEmpty());
        }
    }
    QFile::remove(path);
    EXPECT_EQ(BoundedFile::read(path, {bound, true, false, false}).outcome, BoundedFile::Outcome::missing);

    // The rules a file whose words are acted on keeps.
    const QString target = folder.filePath(QStringLiteral("target"));
    plant(target, Planted::good, good, 0);
    ASSERT_EQ(::symlink("target", QFile::encodeName(path).constData()), 0);
    EXPECT_EQ(BoundedFile::read(path, {bound, true, false, false}).bytes, good) << "followed";
    const BoundedFile::Result link = BoundedFile::read(path, {bound, false, false, false});
    EXPECT_EQ(link.outcome, BoundedFile::Outcome::refused);
    EXPECT_EQ(link.why, QStringLiteral("it is a link"));
    ::chmod(QFile::encodeName(target).constData(), 0602);
    EXPECT_EQ(BoundedFile::read(target, {bound, false, true, true}).why, QStringLiteral("others may write to it"));
    EXPECT_TRUE(BoundedFile::read(target, {bound, false, true, false}).isRead());
}

TEST(CepstralMeanFile, AFifoALinkToADeviceOrAHugeFileIsNotReadAndIsReplacedByTheNextWrite)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cepstral-means.json"));
    const CepstralMeanFile::Means means{{{QStringLiteral("en-US"), QStringLiteral("default")}, {1.5f, -0.25f, 3.0f}}};
    const QByteArray good = R"({"means":[{"locale":"en-US","microphone":"default","mean":[1.5,-0.25,3]}]})";
    for (const PlantedCase& c : plantedCases) {
        SCOPED_TRACE(c.name);
        plant(path, c.kind, good, 2LL * 1024 * 1024 * 1024);
        const auto read = withinTenSeconds(path, [&] { return CepstralMeanFile::read(path); });
        EXPECT_EQ(read, c.kind == Planted::good ? means : CepstralMeanFile::Means{});
        ASSERT_TRUE(CepstralMeanFile::write(path, means));
        EXPECT_TRUE(isRegularFile(path));
        EXPECT_EQ(CepstralMeanFile::read(path), means);
    }
    EXPECT_TRUE(zeroIsADevice());
}

TEST(LanguageModelDictionary, AKeptCutThatIsAFifoALinkToADeviceOrHugeIsCutAgainAndReplaced)
{
    QTemporaryDir folder;
    const QString dictionary = folder.filePath(QStringLiteral("words.dict"));
    const QString languageModel = folder.filePath(QStringLiteral("words.lm.bin"));
    const QString kept = folder.filePath(QStringLiteral("speech-dictionary-words.dict"));
    plant(dictionary, Planted::good, "the DH AH\nzyx Z IH K S\nread R IY D\n", 0);
    plant(languageModel, Planted::good, "any language model", 0);
    const auto words = [] { return std::unordered_set<std::string>{"the", "read"}; };
    const QByteArray cut = "the DH AH\nread R IY D\n";
    const auto load = [&] {
        return bytesOf(QString::fromUtf8(LanguageModelDictionary(dictionary, languageModel, kept, words).path()));
    };
    ASSERT_EQ(load(), cut);
    const QByteArray goodKept = bytesOf(kept);
    for (const PlantedCase& c : plantedCases) {
        SCOPED_TRACE(c.name);
        plant(kept, c.kind, goodKept, 65LL * 1024 * 1024);
        EXPECT_EQ(withinTenSeconds(kept, load), cut);
        EXPECT_TRUE(isRegularFile(kept));
        EXPECT_EQ(bytesOf(kept), goodKept);
    }

    // The whole dictionary planted the same way is not read either (the decoder is left its path).
    for (const PlantedCase& c : plantedCases) {
        SCOPED_TRACE(c.name);
        if (c.kind == Planted::good)
            continue;
        const QString planted = folder.filePath(QStringLiteral("planted.dict"));
        plant(planted, c.kind, "the DH AH\n", 65LL * 1024 * 1024);
        const QByteArray used = withinTenSeconds(planted, [&] {
            return LanguageModelDictionary(planted, {"the"}).path();
        });
        EXPECT_EQ(used, QFile::encodeName(planted));
    }
    EXPECT_TRUE(zeroIsADevice());
}
