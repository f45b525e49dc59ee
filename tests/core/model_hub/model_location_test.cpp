#include "core/model_hub/model_location.h"

#include "core/concurrency/clock.h"
#include "core/concurrency/virtual_clock.h"
#include "core/log/log.h"
#include "core/model_hub/whisper_models.h"
#include "core/settings/tovik_settings.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovik::hub {
namespace {

using test::EnvGuard;

void putFile(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// A folder holding every file the engine reads.
QString wholeFolder(const QString& path)
{
    for (const QString& file : whisperFiles())
        putFile(path + u'/' + file);
    return path;
}

// A checkpoint in the hub's cache (copies in the snapshot, as a cache without links has them).
QString cached(const QString& root, const QString& repo)
{
    const QString folder = root + QStringLiteral("/models--") + QString(repo).replace(u'/', QStringLiteral("--"));
    const QString commit(40, u'c');
    putFile(folder + QStringLiteral("/refs/main"), commit.toLatin1());
    return wholeFolder(folder + QStringLiteral("/snapshots/") + commit);
}

TEST(ModelLocation, TheFirstPlaceThatIsSetIsTheOnlyOneTried)
{
    QTemporaryDir temp;
    const QString root = temp.path() + QStringLiteral("/hub");
    const EnvGuard cache("HF_HUB_CACHE", root.toUtf8());
    const QString baseEn = cached(root, QStringLiteral("openai/whisper-base.en"));
    const QString base = cached(root, QStringLiteral("openai/whisper-base"));
    const QString small = cached(root, QStringLiteral("openai/whisper-small.en"));
    const QString chosen = wholeFolder(temp.path() + QStringLiteral("/chosen"));
    const QString partial = temp.path() + QStringLiteral("/partial");
    putFile(partial + QStringLiteral("/config.json"));

    struct Case {
        const char* name;
        std::optional<QByteArray> variable;
        std::optional<QString> folderSetting, modelSetting;
        QString language;
        std::optional<QString> folder;
        QString problem; // a part of it
    };
    const Case cases[] = {
        {"the default for English", {}, {}, {}, QStringLiteral("en-US"), baseEn, {}},
        {"the default for other languages", {}, {}, {}, QStringLiteral("de_DE"), base, {}},
        {"the chosen checkpoint", {}, {}, QStringLiteral("openai/whisper-small.en"), QStringLiteral("en"), small, {}},
        {"a checkpoint not offered is the default", {}, {}, QStringLiteral("evil/../x"), QStringLiteral("en"), baseEn, {}},
        {"a chosen checkpoint not downloaded", {}, {}, QStringLiteral("openai/whisper-tiny"), QStringLiteral("en"), {}, {}},
        {"the user's folder", {}, chosen, QStringLiteral("openai/whisper-small.en"), QStringLiteral("en"), chosen, {}},
        {"the user's folder lacking files is not swapped for the cache", {}, partial, {}, QStringLiteral("en"), {},
         QStringLiteral("lacks generation_config.json, model.safetensors")},
        {"the user's folder must be a full path", {}, QStringLiteral("models/tiny"), {}, QStringLiteral("en"), {},
         QStringLiteral("not an absolute path")},
        {"the variable's folder over the settings", chosen.toUtf8(), partial, {}, QStringLiteral("en"), chosen, {}},
        {"the variable's repository", "openai/whisper-small.en", chosen, {}, QStringLiteral("en"), small, {}},
        {"the variable's repository not downloaded", "openai/whisper-tiny", {}, {}, QStringLiteral("en"), {},
         QStringLiteral("not in the hub's cache")},
        {"the variable's folder lacking files", partial.toUtf8(), {}, {}, QStringLiteral("en"), {}, QStringLiteral("lacks")},
        {"the variable holding neither", "../x", {}, {}, QStringLiteral("en"), {},
         QStringLiteral("neither an absolute folder nor a model name")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EnvGuard variable("TOVIK_ON_DEVICE_MODEL", c.variable);
        TovikSettings::withDefaults([&] {
            TovikSettings::setOnDeviceModelFolder(c.folderSetting);
            TovikSettings::setOnDeviceModel(c.modelSetting);
            const ModelLookup found = lookUpOnDeviceModel(c.language);
            EXPECT_EQ(found.folder, c.folder);
            if (c.problem.isEmpty())
                EXPECT_EQ(found.problem, QString());
            else
                EXPECT_TRUE(found.problem.contains(c.problem)) << found.problem.toStdString();
        });
    }
}

TEST(ModelLocation, TheEngineGetsTheFolderAndWhereToKeepItsConversion)
{
    QTemporaryDir temp;
    const EnvGuard cache("XDG_CACHE_HOME", temp.path().toUtf8());
    const QString chosen = wholeFolder(temp.path() + QStringLiteral("/chosen"));
    {
        const EnvGuard variable("TOVIK_ON_DEVICE_MODEL", chosen.toUtf8());
        const auto folder = locateOnDeviceModel(QStringLiteral("en"));
        ASSERT_TRUE(folder);
        EXPECT_EQ(folder->path, chosen);
        EXPECT_EQ(folder->convertedFolder, temp.path() + QStringLiteral("/Tovik/whisper"));
        EXPECT_EQ(folder->precision, whisper::Precision::f16);
    }
    const EnvGuard variable("TOVIK_ON_DEVICE_MODEL", (temp.path() + QStringLiteral("/missing")).toUtf8());
    EXPECT_EQ(locateOnDeviceModel(QStringLiteral("en")), std::nullopt);
}

TEST(ModelLocation, AFolderThatLacksFilesIsLoggedOnceNotAtEveryLookUp)
{
    QTemporaryDir temp;
    const QString missing = temp.path() + QStringLiteral("/missing");
    const QString other = temp.path() + QStringLiteral("/other");
    const auto lookUps = [](const QString& folder, int times) {
        const EnvGuard variable("TOVIK_ON_DEVICE_MODEL", folder.toUtf8());
        for (int i = 0; i < times; ++i)
            EXPECT_EQ(locateOnDeviceModel(QStringLiteral("en")), std::nullopt);
    };
    lookUps(missing, 3);
    lookUps(other, 1);
    lookUps(missing, 2); // the problem came back after another: told again
    Log::flush();
    QFile log(Log::fileURL());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    const auto told = [&](const QString& folder) { return text.count("the folder " + folder.toUtf8() + " (from"); };
    EXPECT_EQ(told(missing), 2);
    EXPECT_EQ(told(other), 1);
}

TEST(ModelLocation, TheKnownModelIsKeptUntilWhatItDependsOnChanges)
{
    QTemporaryDir temp;
    VirtualClock clock;
    ScopedClock scoped(clock);
    const EnvGuard cache("HF_HUB_CACHE", (temp.path() + QStringLiteral("/hub")).toUtf8());
    const EnvGuard unset("TOVIK_ON_DEVICE_MODEL", std::nullopt);
    const QString chosen = wholeFolder(temp.path() + QStringLiteral("/chosen"));
    const QString second = wholeFolder(temp.path() + QStringLiteral("/second"));
    TovikSettings::withDefaults([&] {
        TovikSettings::setOnDeviceModelFolder(chosen);
        ASSERT_TRUE(knownOnDeviceModel(QStringLiteral("en")));
        EXPECT_EQ(knownOnDeviceModel(QStringLiteral("en"))->path, chosen);

        QFile::remove(chosen + QStringLiteral("/model.safetensors"));
        EXPECT_TRUE(knownOnDeviceModel(QStringLiteral("en"))) << "the files are not looked at again at each call";
        noteOnDeviceModelsChanged();
        EXPECT_EQ(knownOnDeviceModel(QStringLiteral("en")), std::nullopt) << "a change this program made";

        TovikSettings::setOnDeviceModelFolder(second);
        ASSERT_TRUE(knownOnDeviceModel(QStringLiteral("en"))) << "a setting that changed";
        EXPECT_EQ(knownOnDeviceModel(QStringLiteral("en"))->path, second);

        QFile::remove(second + QStringLiteral("/config.json"));
        clock.advance(recheckSeconds - 1);
        EXPECT_TRUE(knownOnDeviceModel(QStringLiteral("en")));
        clock.advance(1);
        EXPECT_EQ(knownOnDeviceModel(QStringLiteral("en")), std::nullopt) << "a change another program made";
        {
            const EnvGuard variable("TOVIK_ON_DEVICE_MODEL", chosen.toUtf8());
            putFile(chosen + QStringLiteral("/model.safetensors"));
            ASSERT_TRUE(knownOnDeviceModel(QStringLiteral("en"))) << "the variable set";
            EXPECT_EQ(knownOnDeviceModel(QStringLiteral("en"))->path, chosen);
        }
    });
}

// Every part that picks or looks for the checkpoint reads the language one way: a new user's
// download from the language step (nothing stored yet) is the checkpoint the recognizer uses.
TEST(ModelLocation, TheLanguageTheEngineHearsIsTheSettingElseTheSystemsElseEnglish)
{
    const struct {
        std::optional<QString> stored;
        QLocale system;
        QString heard;
    } cases[] = {
        {QStringLiteral("es-ES"), QLocale(QStringLiteral("en_US")), QStringLiteral("es-ES")},
        {std::nullopt, QLocale(QStringLiteral("de_DE")), QStringLiteral("de-DE")},
        {std::nullopt, QLocale(QStringLiteral("en_GB")), QStringLiteral("en-GB")},
        {std::nullopt, QLocale::c(), QStringLiteral("en-US")},
        {QString(), QLocale::c(), QStringLiteral("en-US")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(onDeviceLanguage(c.stored, c.system), c.heard) << c.stored.value_or(QStringLiteral("(none)")).toStdString();

    QTemporaryDir temp;
    const QString root = temp.path() + QStringLiteral("/hub");
    const EnvGuard cache("HF_HUB_CACHE", root.toUtf8());
    const EnvGuard variable("TOVIK_ON_DEVICE_MODEL", std::nullopt);
    TovikSettings::withDefaults([&] {
        const QString repo = defaultCheckpoint(onDeviceLanguage()).repo;
        const QString snapshot = cached(root, repo);
        noteOnDeviceModelsChanged();
        const auto found = knownOnDeviceModel(onDeviceLanguage());
        ASSERT_TRUE(found.has_value()) << repo.toStdString();
        EXPECT_EQ(found->path, snapshot);
    });
}

TEST(WhisperModels, DefaultsByLanguageAndTheFilesTheEngineReads)
{
    EXPECT_EQ(defaultCheckpoint(QStringLiteral("en")).repo, QStringLiteral("openai/whisper-base.en"));
    EXPECT_EQ(defaultCheckpoint(QStringLiteral("en_GB")).repo, QStringLiteral("openai/whisper-base.en"));
    EXPECT_EQ(defaultCheckpoint(QStringLiteral("EN-us")).repo, QStringLiteral("openai/whisper-base.en"));
    EXPECT_EQ(defaultCheckpoint(QStringLiteral("fr-FR")).repo, QStringLiteral("openai/whisper-base"));
    EXPECT_EQ(defaultCheckpoint(QString()).repo, QStringLiteral("openai/whisper-base"));
    EXPECT_EQ(whisperCheckpoints().front().repo, QStringLiteral("openai/whisper-base.en"));
    EXPECT_EQ(whisperCheckpoint(QStringLiteral("openai/whisper-large")), std::nullopt);
    EXPECT_EQ(whisperFiles(), (QStringList{QStringLiteral("config.json"), QStringLiteral("generation_config.json"),
                                           QStringLiteral("model.safetensors"), QStringLiteral("vocab.json"),
                                           QStringLiteral("added_tokens.json"), QStringLiteral("merges.txt")}));
}

} // namespace
} // namespace tovik::hub
