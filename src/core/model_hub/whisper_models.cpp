#include "core/model_hub/whisper_models.h"

namespace tovik::hub {

namespace {

// Sizes are the sums of the Content-Length the hub gave for whisperFiles() at each repository's
// main revision (model.safetensors is nearly all of it). Accuracy is the word error rate on
// LibriSpeech test-clean with greedy decoding (Radford et al. 2022), clearly read English
// speech: everyday dictation is harder than that. Speed is from the measurements on two cores.
const QList<WhisperCheckpoint> catalogue{
    {QStringLiteral("openai/whisper-base.en"), QStringLiteral("Base (English)"), 291'694'434, true,
     QStringLiteral("The default for English: about 4% of words wrong on clearly read speech.")},
    {QStringLiteral("openai/whisper-base"), QStringLiteral("Base (multilingual)"), 291'773'749, false,
     QStringLiteral("The default for other languages; about 5% of words wrong on read English speech.")},
    {QStringLiteral("openai/whisper-small.en"), QStringLiteral("Small (English)"), 968'284'960, true,
     QStringLiteral("More accurate (about 3% of words wrong), for stronger computers: about four times as slow as Base.")},
    {QStringLiteral("openai/whisper-small"), QStringLiteral("Small (multilingual)"), 968'364'938, false,
     QStringLiteral("More accurate in every language, for stronger computers: about four times as slow as Base.")},
    {QStringLiteral("openai/whisper-tiny.en"), QStringLiteral("Tiny (English)"), 152'352'772, true,
     QStringLiteral("The smallest and fastest (half of Base's time), for older computers: about 6% of words wrong on read speech.")},
    {QStringLiteral("openai/whisper-tiny"), QStringLiteral("Tiny (multilingual)"), 152'431'425, false,
     QStringLiteral("The smallest and fastest in every language, for older computers; the least accurate.")},
};

} // namespace

const QList<WhisperCheckpoint>& whisperCheckpoints()
{
    return catalogue;
}

std::optional<WhisperCheckpoint> whisperCheckpoint(const QString& repo)
{
    for (const WhisperCheckpoint& checkpoint : catalogue) {
        if (checkpoint.repo == repo)
            return checkpoint;
    }
    return std::nullopt;
}

const WhisperCheckpoint& defaultCheckpoint(const QString& languageCode)
{
    // "en", "en-US", "en_GB": English; anything else, an empty code included, the multilingual one.
    const QString language = languageCode.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
    return language == u"en" ? catalogue[0] : catalogue[1];
}

const QStringList& whisperFiles()
{
    static const QStringList files{
        QStringLiteral("config.json"),     QStringLiteral("generation_config.json"),
        QStringLiteral("model.safetensors"), QStringLiteral("vocab.json"),
        QStringLiteral("added_tokens.json"), QStringLiteral("merges.txt"),
    };
    return files;
}

} // namespace tovik::hub
