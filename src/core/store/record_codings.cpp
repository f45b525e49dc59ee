#include "core/store/record_codings.h"

namespace tovik {

const RecordCoding<DictationRecord>& dictationCoding()
{
    using R = DictationRecord;
    using C = RecordCoding<R>;
    static const C coding(R::databaseTableName, {
        C::column("id", &R::id),
        C::column("createdAt", &R::createdAt),
        C::column("mode", &R::mode),
        C::column("appBundleID", &R::appBundleID),
        C::column("appName", &R::appName),
        C::column("windowTitle", &R::windowTitle),
        C::column("inputDevice", &R::inputDevice),
        C::column("audioDuration", &R::audioDuration),
        C::column("speechDetected", &R::speechDetected),
        C::column("sttProvider", &R::sttProvider),
        C::column("sttModel", &R::sttModel),
        C::column("sttMode", &R::sttMode),
        C::column("rawText", &R::rawText),
        C::column("rawWordsJSON", &R::rawWordsJSON),
        C::column("languages", &R::languages),
        C::column("cleanupPath", &R::cleanupPath),
        C::column("cleanupProvider", &R::cleanupProvider),
        C::column("cleanupModel", &R::cleanupModel),
        C::column("promptVersion", &R::promptVersion),
        C::column("cleanedText", &R::cleanedText),
        C::column("insertedText", &R::insertedText),
        C::column("insertionMode", &R::insertionMode),
        C::column("latMicReady", &R::latMicReady),
        C::column("latSTTConnect", &R::latSTTConnect),
        C::column("latSTTFinal", &R::latSTTFinal),
        C::column("latCleanup", &R::latCleanup),
        C::column("latInserted", &R::latInserted),
        C::column("llmInputTokens", &R::llmInputTokens),
        C::column("llmCachedTokens", &R::llmCachedTokens),
        C::column("llmOutputTokens", &R::llmOutputTokens),
        C::column("audioPath", &R::audioPath),
        C::column("error", &R::error),
        C::column("voiceJSON", &R::voiceJSON),
    });
    return coding;
}

namespace {

// Of the timed words, the seals look only at their languages, and only when the languages
// column names no code; the insights never. They are the largest column by far.
constexpr const char* wordsForLanguages = R"(CASE WHEN "languages" GLOB '*[A-Za-z]*' THEN NULL ELSE "rawWordsJSON" END)";

} // namespace

const RecordCoding<DictationRecord>& dictationInsightsCoding()
{
    static const RecordCoding<DictationRecord> coding =
        dictationCoding()
            .subset({
                "id", "createdAt", "mode", "appBundleID", "appName", "windowTitle", "audioDuration", "speechDetected",
                "rawText", "rawWordsJSON", "languages", "insertedText", "latInserted", "voiceJSON",
                "audioPath", // the Home rows play and save this week's kept recordings
                "insertionMode", // the seals count only text that reached a field
            })
            .reading("rawWordsJSON", wordsForLanguages);
    return coding;
}

const RecordCoding<DictationRecord>& dictationSealsCoding()
{
    static const RecordCoding<DictationRecord> coding =
        dictationCoding()
            .subset({"id", "createdAt", "mode", "appBundleID", "appName", "audioDuration", "speechDetected", "rawText",
                     "rawWordsJSON", "languages", "insertedText", "insertionMode"})
            .reading("rawWordsJSON", wordsForLanguages);
    return coding;
}

const RecordCoding<DictationRecord>& dictationListCoding()
{
    // An inserted text with an ASCII letter or digit is not blank; any other may be.
    static const QByteArray unlessInserted = R"(CASE WHEN "insertedText" GLOB '*[0-9A-Za-z]*' THEN NULL ELSE )";
    static const RecordCoding<DictationRecord> coding =
        dictationCoding()
            .subset({"id", "createdAt", "appBundleID", "appName", "windowTitle", "rawText", "cleanedText", "insertedText"})
            .reading("rawText", unlessInserted + R"("rawText" END)")
            .reading("cleanedText", unlessInserted + R"("cleanedText" END)");
    return coding;
}

const RecordCoding<CommandRecord>& commandListCoding()
{
    static const RecordCoding<CommandRecord> coding =
        commandCoding().subset({"id", "createdAt", "appBundleID", "appName", "instruction"});
    return coding;
}

const RecordCoding<CommandRecord>& commandCoding()
{
    using R = CommandRecord;
    using C = RecordCoding<R>;
    static const C coding(R::databaseTableName, {
        C::column("id", &R::id),
        C::column("createdAt", &R::createdAt),
        C::column("appBundleID", &R::appBundleID),
        C::column("appName", &R::appName),
        C::column("instruction", &R::instruction),
        C::column("selectedText", &R::selectedText),
        C::column("resultText", &R::resultText),
        C::column("selectionSource", &R::selectionSource),
        C::column("insertionMode", &R::insertionMode),
        C::column("model", &R::model),
        C::column("promptVersion", &R::promptVersion),
        C::column("latRewrite", &R::latRewrite),
        C::column("latTotal", &R::latTotal),
        C::column("error", &R::error),
    });
    return coding;
}

const RecordCoding<DictionaryCandidate>& dictionaryCandidateCoding()
{
    using R = DictionaryCandidate;
    using C = RecordCoding<R>;
    static const C coding(R::databaseTableName, {
        C::column("createdAt", &R::createdAt),
        C::column("dictationId", &R::dictationId),
        C::column("heard", &R::heard),
        C::column("correctedTo", &R::correctedTo),
    });
    return coding;
}

} // namespace tovik
