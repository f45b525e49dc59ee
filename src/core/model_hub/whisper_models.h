#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tovik::hub {

// A checkpoint the on-device engine offers, with what the user is shown before a download.
struct WhisperCheckpoint {
    QString repo;        // "openai/whisper-base.en"
    QString name;        // "Base (English)"
    qint64 downloadBytes; // what the files weigh together
    bool englishOnly;
    QString note;        // one line: what it is good for
};

// The offered checkpoints, the default first.
const QList<WhisperCheckpoint>& whisperCheckpoints();
std::optional<WhisperCheckpoint> whisperCheckpoint(const QString& repo);
// The default for a language: base.en for English, base for the rest.
const WhisperCheckpoint& defaultCheckpoint(const QString& languageCode);
// The files the engine reads from a checkpoint.
const QStringList& whisperFiles();

} // namespace tovik::hub
