#include "core/qa/eval_store.h"

#include "core/audio/pcm.h"
#include "core/brand/brand.h"
#include "core/brand/user_folders.h"
#include "core/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace tovik::EvalStore {

namespace {

QString madeFolder(const QString& name)
{
    // Beside the history in the data folder: the owner's alone, as that folder is.
    const QString path = QDir(base()).filePath(name);
    UserFolders::makePrivateFolder(path);
    return path;
}

// Exact, case-sensitive extension: "A.WAV" is not a clip's file.
bool hasExtension(const QString& name, const QStringList& extensions)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && extensions.contains(name.mid(dot + 1));
}

QStringList entries(const QString& folder, const QStringList& extensions)
{
    QStringList names;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted)) {
        if (hasExtension(name, extensions))
            names.append(name);
    }
    return names;
}

void checkNames(const EvalClip& clip, bool audio)
{
    if (!EvalClipJSON::isPlainFileName(clip.id))
        throw Error(QStringLiteral("cannot save clip: \"%1\" is not a file name").arg(clip.id));
    if (audio && !EvalClipJSON::isPlainFileName(clip.audioFile))
        throw Error(QStringLiteral("cannot save clip: \"%1\" is not a file name").arg(clip.audioFile));
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw Error(QStringLiteral("cannot write %1: %2").arg(QFileInfo(path).fileName(), file.errorString()));
}

void writeRecord(const EvalClip& clip)
{
    write(QDir(directory()).filePath(clip.id + QStringLiteral(".json")), EvalClipJSON::encode(clip));
}

} // namespace

QString base()
{
    const char* variable = "TOVIK_EVAL_DIR";
    if (qEnvironmentVariableIsSet(variable))
        return qEnvironmentVariable(variable);
    return QDir(Brand::supportDirectory()).filePath(QStringLiteral("eval"));
}

QString directory()
{
    return madeFolder(QStringLiteral("clips"));
}

QString runsDirectory()
{
    return madeFolder(QStringLiteral("runs"));
}

QStringList files()
{
    const QDir dir(QDir(base()).filePath(QStringLiteral("clips")));
    QStringList names = entries(dir.path(), {QStringLiteral("json"), QStringLiteral("wav")});
    std::stable_sort(names.begin(), names.end());
    QStringList paths;
    for (const QString& name : names)
        paths.append(dir.filePath(name));
    return paths;
}

void save(const QByteArray& pcm, const EvalClip& clip)
{
    checkNames(clip, true);
    const QByteArray wav = PCM::wav(pcm, PCM::sampleRate);
    if (wav.isEmpty())
        throw Error(QStringLiteral("cannot save clip: the recording is too long for a WAV file"));
    write(QDir(directory()).filePath(clip.audioFile), wav);
    writeRecord(clip);
}

void update(const EvalClip& clip)
{
    checkNames(clip, false);
    writeRecord(clip);
}

QList<EvalClip> all()
{
    const QDir dir(directory());
    QList<EvalClip> clips;
    for (const QString& name : entries(dir.path(), {QStringLiteral("json")})) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (auto clip = EvalClipJSON::decode(file.readAll()))
            clips.append(std::move(*clip));
    }
    std::stable_sort(clips.begin(), clips.end(),
                     [](const EvalClip& a, const EvalClip& b) { return a.recordedAt < b.recordedAt; });
    return clips;
}

std::optional<QByteArray> pcm(const EvalClip& clip)
{
    if (!EvalClipJSON::isPlainFileName(clip.audioFile))
        return std::nullopt;
    QFile file(QDir(directory()).filePath(clip.audioFile));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto decoded = PCM::pcmFromWAV(file.readAll());
    if (!decoded)
        return std::nullopt;
    return decoded->pcm;
}

void remove(const EvalClip& clip)
{
    const QDir dir(directory());
    if (EvalClipJSON::isPlainFileName(clip.audioFile))
        QFile::remove(dir.filePath(clip.audioFile));
    if (EvalClipJSON::isPlainFileName(clip.id))
        QFile::remove(dir.filePath(clip.id + QStringLiteral(".json")));
}

} // namespace tovik::EvalStore
