#include "core/providers/assemblyai_batch.h"

#include "core/providers/assemblyai_request.h"
#include "core/text/unicode_text.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tovik::assemblyai {

WireUpload readWireUpload(const wire::Fields& f)
{
    return {f.required(f.string("upload_url"), "upload_url")};
}

WireStatus readWireStatus(const wire::Fields& f)
{
    return {f.required(f.string("id"), "id"), f.required(f.string("status"), "status"), f.string("error")};
}

WireTranscript readWireTranscript(const wire::Fields& f)
{
    return {f.string("status"), f.string("text"), f.objects<WireWord>("words", readWireWord),
            f.string("language_code"), f.string("speech_model_used"), f.string("error")};
}

QJsonObject toJson(const BatchRequestBody& body)
{
    QJsonObject object{
        {QStringLiteral("audio_url"), body.audioUrl},
        {QStringLiteral("speech_models"), QJsonArray::fromStringList(body.speechModels)},
        {QStringLiteral("disfluencies"), body.disfluencies},
        {QStringLiteral("punctuate"), body.punctuate},
        {QStringLiteral("format_text"), body.formatText},
    };
    if (body.languageCodes)
        object.insert(QStringLiteral("language_codes"), QJsonArray::fromStringList(*body.languageCodes));
    if (body.languageDetection)
        object.insert(QStringLiteral("language_detection"), *body.languageDetection);
    if (body.languageDetectionOptions) {
        object.insert(QStringLiteral("language_detection_options"),
                      QJsonObject{{QStringLiteral("code_switching"), body.languageDetectionOptions->codeSwitching}});
    }
    if (body.keytermsPrompt)
        object.insert(QStringLiteral("keyterms_prompt"), QJsonArray::fromStringList(*body.keytermsPrompt));
    return object;
}

QStringList limitBatchKeyterms(const QStringList& terms, const QString& model)
{
    const int cap = model == Models::universal2 ? maxBatchKeytermsU2 : maxBatchKeytermsU35Pro;
    QStringList out;
    for (const auto& term : cleanTerms(terms)) {
        if (out.size() == cap)
            break;
        if (unicode::splitWhere(term, unicode::isWhiteSpace).size() <= maxBatchKeytermWords)
            out.append(term);
    }
    return out;
}

BatchRequestBody batchRequest(const QString& audioURL, const QString& model, const STTOptions& options)
{
    BatchRequestBody body;
    body.audioUrl = audioURL;
    body.speechModels = {model};
    const QStringList languages = steeringLanguages(options.languages);
    const bool steered = model == Models::universal2
                             ? languages.size() == 2 && languages.contains(QStringLiteral("en"))
                             : languages.size() >= 2;
    if (steered) {
        body.languageCodes = languages;
    } else {
        body.languageDetection = true;
        if (model == Models::universal2)
            body.languageDetectionOptions = BatchRequestBody::LanguageDetectionOptions{true};
    }
    const QStringList terms = limitBatchKeyterms(options.keyterms, model);
    if (!terms.isEmpty())
        body.keytermsPrompt = terms;
    return body;
}

QByteArray batchRequestBody(const QString& audioURL, const QString& model, const STTOptions& options)
{
    // QJsonObject keeps its keys sorted, and Qt writes "/" unescaped.
    return QJsonDocument(toJson(batchRequest(audioURL, model, options))).toJson(QJsonDocument::Compact);
}

Transcript parseBatchTranscript(const QByteArray& bytes, const QString& requestedModel)
{
    const auto reply = decode(readWireTranscript, bytes, QStringLiteral("transcript"));
    if (reply.status == QLatin1String("error")) {
        throw STTError::protocolError(QStringLiteral("AssemblyAI transcript failed: ")
                                      + reply.error.value_or(QStringLiteral("unknown error")));
    }
    QList<TranscriptWord> heard;
    for (const auto& w : reply.words.value_or(QList<WireWord>())) {
        heard.append(TranscriptWord{w.text, w.text, w.start / 1000.0, w.end / 1000.0, w.confidence, std::nullopt});
    }
    const auto language = normalizeLanguage(reply.languageCode);
    return Transcript{unicode::trimmedWhiteSpace(reply.text.value_or(QString())),
                      heard,
                      language ? QStringList{*language} : QStringList{},
                      QStringLiteral("assemblyai"),
                      reply.speechModelUsed.value_or(requestedModel),
                      STTMode::batch};
}

} // namespace tovik::assemblyai
