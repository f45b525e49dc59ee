#include "core/store/kept_audio.h"

#include "core/brand/brand.h"
#include "core/log/log.h"
#include "core/pipeline/audio_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace tovik::KeptAudio {

namespace {

bool isInside(const QString& file, const QString& folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !root.isEmpty() && file.startsWith(root + QLatin1Char('/'));
}

QString removeFile(const QString& path)
{
    QFile file(path);
    return file.remove() ? QString() : file.errorString();
}

FileRemover& remover()
{
    static FileRemover current = removeFile;
    return current;
}

} // namespace

void setFileRemover(FileRemover replacement)
{
    remover() = replacement ? std::move(replacement) : FileRemover(removeFile);
}

QString audioFolder()
{
    return AudioArchive::directory(QStringLiteral("audio"));
}

QString failedAudioFolder()
{
    return AudioArchive::directory(QStringLiteral("failed-audio"));
}

QString resolvedOwnFile(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    if (resolved.isEmpty() || !QFileInfo(resolved).isFile())
        return {};
    if (isInside(resolved, audioFolder()) || isInside(resolved, failedAudioFolder()))
        return resolved;
    return {};
}

Removal remove(const QString& path)
{
    // A dangling link counts as missing: there is no file of ours to remove.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return Removal::missing;
    const QString own = resolvedOwnFile(path);
    if (own.isEmpty()) {
        Log::info(QStringLiteral("History: left alone an audio path outside Tovik's audio folders: ") + path);
        return Removal::refused;
    }
    const QString failure = remover()(own);
    if (!failure.isEmpty())
        throw RemovalFailed(own, failure);
    return Removal::removed;
}

namespace {

// The audio files the retry queue's sidecars name, and the sidecars themselves.
QSet<QString> retryFiles(const QDir& folder)
{
    QSet<QString> names;
    for (const QFileInfo& sidecar : folder.entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::CaseSensitive)) {
        names.insert(sidecar.fileName());
        names.insert(sidecar.completeBaseName() + QStringLiteral(".wav"));
        QFile file(sidecar.filePath());
        // A sidecar is a few hundred bytes; a bigger one names nothing we would keep.
        if (!file.open(QIODevice::ReadOnly) || file.size() > 65536)
            continue;
        const QString audio = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("audioFile")).toString();
        if (!audio.isEmpty())
            names.insert(audio);
    }
    return names;
}

} // namespace

int removeUnnamed(const QStringList& named)
{
    QSet<QString> kept;
    for (const QString& path : named) {
        const QString own = resolvedOwnFile(path);
        if (!own.isEmpty())
            kept.insert(own);
    }
    int removed = 0;
    for (const QString& name : {audioFolder(), failedAudioFolder()}) {
        const QDir folder(QFileInfo(name).canonicalFilePath());
        if (folder.path().isEmpty() || !folder.exists())
            continue;
        const QSet<QString> retries = name == failedAudioFolder() ? retryFiles(folder) : QSet<QString>();
        for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (entry.isSymLink() || !entry.isFile() || retries.contains(entry.fileName()))
                continue;
            if (kept.contains(entry.absoluteFilePath()))
                continue;
            if (remover()(entry.absoluteFilePath()).isEmpty())
                ++removed;
        }
    }
    return removed;
}

RemovalFailed::RemovalFailed(const QString& path, const QString& reason)
    : Error(QStringLiteral("Couldn't remove the audio file %1: %2").arg(path, reason))
{
}

} // namespace tovik::KeptAudio
