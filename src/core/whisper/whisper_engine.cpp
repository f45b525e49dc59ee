#include "core/whisper/whisper_engine.h"

#include "core/memory/file_pages.h"
#include "core/whisper/speech_span.h"

namespace tovik::whisper {

namespace {

// The thresholds the reference's own transcription loop uses to call a window silent.
constexpr float noSpeechThreshold = 0.6f;
constexpr float logProbabilityThreshold = -1.0f;
// Half the decoder's 448 positions, as the reference keeps for a prompt.
constexpr std::size_t maxPromptTokens = 223;

class ModelEngine final : public WhisperEngine {
public:
    explicit ModelEngine(std::shared_ptr<const WhisperModel> model)
        : m_model(std::move(model))
    {
    }

    DecodeResult decode(std::span<const float> samples, const DecodeOptions& options) const override
    {
        return transcribe(*m_model, samples, options);
    }

    QStringList languages() const override { return m_model->tokenizer().languages(); }

    std::vector<int> prompt(const QStringList& phrases) const override
    {
        if (phrases.isEmpty())
            return {};
        // Leading space: words inside a sentence are spelled with one in the vocabulary.
        std::vector<int> tokens = m_model->tokenizer().encode(u' ' + phrases.join(QStringLiteral(", ")));
        if (tokens.size() > maxPromptTokens)
            tokens.erase(tokens.begin(), tokens.end() - maxPromptTokens);
        return tokens;
    }

    void unmapWeights() const override
    {
        for (const auto& span : m_model->mappedFiles())
            FilePages::unmapResident(span);
    }
    void mapWeights() const override
    {
        for (const auto& span : m_model->mappedWeights())
            FilePages::mapResident(span);
    }

private:
    std::shared_ptr<const WhisperModel> m_model;
};

bool heardNothing(const DecodeResult& result)
{
    return result.text.isEmpty()
        || (result.noSpeechProbability > noSpeechThreshold && result.averageLogProbability < logProbabilityThreshold);
}

} // namespace

std::shared_ptr<const WhisperEngine> loadEngine(const ModelFolder& folder)
{
    return std::make_shared<ModelEngine>(WhisperModel::load(folder));
}

QStringList folderLanguages(const ModelFolder& folder)
{
    return Tokenizer::load(folder.path).languages();
}

QString transcribeTake(const WhisperEngine& engine, std::span<const float> samples, const DecodeOptions& options,
                       std::vector<int>* tokens)
{
    if (tokens)
        tokens->clear();
    const std::optional<SampleRange> speech = speechSpan(samples);
    if (!speech)
        return QString();
    const std::span<const float> spoken = samples.subspan(speech->begin, speech->size());
    const std::vector<SampleRange> pieces = windowPieces(spoken);
    QStringList texts;
    DecodeOptions each = options;
    for (const SampleRange& piece : pieces) {
        DecodeResult result = engine.decode(spoken.subspan(piece.begin, piece.size()), each);
        each.draft.clear(); // it guesses the beginning only
        if (heardNothing(result))
            continue;
        texts.append(result.text.trimmed());
        if (tokens && pieces.size() == 1)
            *tokens = std::move(result.tokens);
    }
    return texts.join(u' ').trimmed();
}

} // namespace tovik::whisper
