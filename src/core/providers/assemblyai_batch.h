#pragma once

#include "core/providers/assemblyai_messages.h"
#include "core/providers/stt_options.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// The records of AssemblyAI's one-request transcription (upload, create, poll) and the
// pure steps around them: the request body and the finished transcript.
namespace tovik::assemblyai {

inline constexpr int maxBatchKeytermsU35Pro = 1000;
inline constexpr int maxBatchKeytermsU2 = 200;
inline constexpr int maxBatchKeytermWords = 6;

struct WireUpload {
    QString uploadUrl;

    bool operator==(const WireUpload&) const = default;
};

struct WireStatus {
    QString id;
    QString status;
    std::optional<QString> error;

    bool operator==(const WireStatus&) const = default;
};

struct WireTranscript {
    std::optional<QString> status;
    std::optional<QString> text;
    std::optional<QList<WireWord>> words;
    std::optional<QString> languageCode;
    std::optional<QString> speechModelUsed;
    std::optional<QString> error;

    bool operator==(const WireTranscript&) const = default;
};

WireUpload readWireUpload(const wire::Fields& fields);
WireStatus readWireStatus(const wire::Fields& fields);
WireTranscript readWireTranscript(const wire::Fields& fields);

// The body of the request that creates a transcript.
struct BatchRequestBody {
    struct LanguageDetectionOptions {
        bool codeSwitching = false;

        bool operator==(const LanguageDetectionOptions&) const = default;
    };

    QString audioUrl;
    QStringList speechModels;
    std::optional<QStringList> languageCodes;
    std::optional<bool> languageDetection;
    std::optional<LanguageDetectionOptions> languageDetectionOptions;
    bool disfluencies = true;
    bool punctuate = true;
    bool formatText = true;
    std::optional<QStringList> keytermsPrompt;

    bool operator==(const BatchRequestBody&) const = default;
};

// snake_case keys; absent fields are left out.
QJsonObject toJson(const BatchRequestBody& body);

// Cleaned, terms of more than 6 words dropped, at most 200 for "universal-2" and 1000 for
// any other model.
QStringList limitBatchKeyterms(const QStringList& terms, const QString& model);
BatchRequestBody batchRequest(const QString& audioURL, const QString& model, const STTOptions& options);
// Compact JSON with sorted keys and "/" unescaped.
QByteArray batchRequestBody(const QString& audioURL, const QString& model, const STTOptions& options);
// A finished transcript reply as a batch Transcript; throws STTError::protocolError.
Transcript parseBatchTranscript(const QByteArray& bytes, const QString& requestedModel);

} // namespace tovik::assemblyai
