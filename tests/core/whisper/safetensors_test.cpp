#include "core/whisper/safetensors_file.h"
#include "core/whisper/whisper_error.h"

#include "synthetic_checkpoint.h"
#include "support/test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tovik::whisper {
namespace {

namespace st = synthetic;

// Opens the file and checks it against the small configuration, as a load does.
void openAndCheck(const QString& path)
{
    const SafetensorsFile file(path);
    file.index().require(st::config().tensorTable());
}

QString written(const QTemporaryDir& folder, const QByteArray& bytes)
{
    const QString path = folder.filePath(QStringLiteral("model.safetensors"));
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    return path;
}

std::vector<st::Tensor> withChange(const std::function<void(std::vector<st::Tensor>&)>& change)
{
    std::vector<st::Tensor> list = st::tensors();
    change(list);
    return list;
}

st::Tensor& named(std::vector<st::Tensor>& list, const char* name)
{
    return *std::find_if(list.begin(), list.end(),
                         [&](const st::Tensor& t) { return t.name == QLatin1String("model.") + QLatin1String(name); });
}

QByteArray withHeaderLength(QByteArray bytes, std::uint64_t length)
{
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((length >> (8 * i)) & 0xff);
    return bytes;
}

TEST(SafetensorsFile, AWellFormedCheckpointIsIndexedWithOrWithoutThePrefixAndInEitherFloatType)
{
    QTemporaryDir folder;
    for (const auto& [dtype, prefix] : {std::pair{"F32", "model."}, {"F32", ""}, {"F16", "model."}}) {
        SCOPED_TRACE(std::string(dtype) + " " + prefix);
        const QString path = written(folder, st::file(st::tensors(QLatin1String(dtype), QLatin1String(prefix))));
        const SafetensorsFile file(path);
        EXPECT_NO_THROW(file.index().require(st::config().tensorTable()));
        const TensorEntry* conv = file.index().find(QStringLiteral("encoder.conv1.weight"));
        ASSERT_NE(conv, nullptr);
        EXPECT_EQ(conv->shape, (std::vector<std::int64_t>{8, 4, 3}));
        EXPECT_EQ(conv->dtype, QLatin1String(dtype) == QLatin1String("F16") ? Dtype::f16 : Dtype::f32);
        // The data is where the header says: the first value of every tensor is valueAt(0).
        if (conv->dtype == Dtype::f32) {
            float first = 0;
            std::memcpy(&first, file.data(*conv), sizeof first);
            EXPECT_EQ(first, st::valueAt(0));
        }
    }
}

TEST(SafetensorsFile, DamagedFilesAreRefusedWithAMessageNamingTheFile)
{
    const QByteArray good = st::file(st::tensors());
    const auto biggerHeader = [&](const char* json) {
        return withHeaderLength(QByteArray(8, '\0') + QByteArray(json), qstrlen(json));
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* says;
    };
    // clang-format off
    const Case cases[] = {
        {"empty",                QByteArray(),                                               "too short"},
        {"cut in the header",    good.left(100),                                             "header length"},
        {"cut in the data",      good.left(good.size() - 10),                                "past the end"},
        {"huge header length",   withHeaderLength(good, 200ull << 20),                       "header length"},
        {"header past the file", withHeaderLength(good, std::uint64_t(good.size())),         "header length"},
        {"header not JSON",      biggerHeader("{\"a\": [1, 2"),                               "not a JSON object"},
        {"header a JSON list",   biggerHeader("[1, 2, 3]"),                                  "not a JSON object"},
        {"unknown dtype",        st::file(withChange([](auto& l) { named(l, "encoder.conv1.bias").dtype = QStringLiteral("Q4"); })),
                                 "unknown dtype"},
        {"integer dtype",        st::file(withChange([](auto& l) { named(l, "encoder.conv1.bias").dtype = QStringLiteral("I32"); })),
                                 "not F32 or F16"},
        {"wrong shape",          st::file(withChange([](auto& l) { named(l, "encoder.conv1.weight").shape = {4, 8, 3}; })),
                                 "has shape [4,8,3], the configuration gives [8,4,3]"},
        {"size not the shape's", st::file(withChange([](auto& l) { named(l, "encoder.conv1.bias").shape = {9}; })),
                                 "holds 32 bytes, its shape [9] needs 36"},
        {"negative size",        st::file(withChange([](auto& l) { named(l, "encoder.conv1.bias").shape = {-8}; })),
                                 "no valid shape"},
        {"offsets past the end", st::file(st::header(withChange([](auto& l) { auto& t = named(l, "decoder.layer_norm.bias");
                                                                    t.begin += 1 << 20; t.end += 1 << 20; })), st::tensors()),
                                 "past the end"},
        {"offsets reversed",     st::file(withChange([](auto& l) { auto& t = named(l, "encoder.conv1.bias");
                                                                    std::swap(t.begin, t.end); })),
                                 "no valid offsets"},
        {"tensors overlap",      st::file(withChange([](auto& l) { auto& t = named(l, "encoder.conv1.bias");
                                                                    const auto& w = named(l, "encoder.conv1.weight");
                                                                    t.end = w.begin + (t.end - t.begin); t.begin = w.begin; })),
                                 "overlap"},
        {"tensor missing",       st::file(withChange([](auto& l) { l.erase(l.begin() + 3); })),  "is missing"},
    };
    // clang-format on
    QTemporaryDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = written(folder, c.bytes);
        try {
            openAndCheck(path);
            ADD_FAILURE() << "accepted";
        } catch (const WhisperError& error) {
            EXPECT_TRUE(error.description().contains(path)) << error.description().toStdString();
            EXPECT_TRUE(error.description().contains(QLatin1String(c.says))) << error.description().toStdString();
        }
    }
}

TEST(SafetensorsFile, OnlyRegularFilesAreOpenedAndAFifoIsRefusedWithoutWaiting)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("model.safetensors"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, folder.path(), folder.filePath(QStringLiteral("absent"))}) {
        SCOPED_TRACE(path.toStdString());
        try {
            openAndCheck(path);
            ADD_FAILURE() << "accepted";
        } catch (const WhisperError& error) {
            EXPECT_TRUE(error.description().contains(path)) << error.description().toStdString();
        }
    }
}

} // namespace
} // namespace tovik::whisper
