#pragma once

#include "core/audio/pcm.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

// The reference's golden files and clips, and the model folders the environment names:
// TOVIK_TEST_WHISPER_MODEL (an English-only checkpoint, tiny.en in CI) and
// TOVIK_TEST_WHISPER_MODEL_MULTI (a multilingual one, tiny). Each folder is paired with the
// golden file of its checkpoint (config.json's _name_or_path, else the folder's name).
namespace tovik::whisper::reference {

inline QDir whisperTestFolder()
{
    return QDir(qEnvironmentVariable("TOVIK_TEST_SOURCE_DIR") + QStringLiteral("/tests/core/whisper"));
}

inline QJsonObject jsonFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

struct GoldenModel {
    QString folder;
    QJsonObject golden;
    QString name() const { return golden.value(QStringLiteral("model")).toString(); }
    bool multilingual() const { return golden.value(QStringLiteral("multilingual")).toBool(); }
    QJsonArray clips() const { return golden.value(QStringLiteral("clips")).toArray(); }
};

inline std::vector<GoldenModel> availableModels()
{
    std::vector<GoldenModel> models;
    const QDir goldenFolder(whisperTestFolder().filePath(QStringLiteral("golden")));
    for (const char* variable : {"TOVIK_TEST_WHISPER_MODEL", "TOVIK_TEST_WHISPER_MODEL_MULTI"}) {
        const QString folder = qEnvironmentVariable(variable);
        if (folder.isEmpty())
            continue;
        const QString checkpoint =
            jsonFile(QDir(folder).filePath(QStringLiteral("config.json"))).value(QStringLiteral("_name_or_path")).toString();
        for (const QString& name : goldenFolder.entryList({QStringLiteral("*.json")}, QDir::Files)) {
            const QJsonObject golden = jsonFile(goldenFolder.filePath(name));
            const QString model = golden.value(QStringLiteral("model")).toString();
            if (model == checkpoint || (checkpoint.isEmpty() && QFileInfo(name).completeBaseName() == QDir(folder).dirName()))
                models.push_back({folder, golden});
        }
    }
    return models;
}

// A clip's samples as the reference reads them: 16-bit values divided by 32768.
inline std::vector<float> clipSamples(const QString& file)
{
    QFile wav(whisperTestFolder().filePath(QStringLiteral("clips/") + file));
    if (!wav.open(QIODevice::ReadOnly))
        return {};
    const auto decoded = PCM::pcmFromWAV(wav.readAll());
    return decoded ? PCM::floats(decoded->pcm) : std::vector<float>{};
}

inline std::vector<int> ids(const QJsonValue& value)
{
    std::vector<int> out;
    for (const QJsonValue& id : value.toArray())
        out.push_back(id.toInt());
    return out;
}

} // namespace tovik::whisper::reference
