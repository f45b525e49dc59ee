#include "core/whisper/transcriber.h"

#include "core/whisper/converted_weights.h"
#include "core/whisper/decode_guards.h"
#include "core/whisper/decoder.h"
#include "core/whisper/encoder.h"
#include "core/whisper/greedy_decoder.h"
#include "core/whisper/kernels.h"
#include "core/whisper/log_mel.h"
#include "core/whisper/safetensors_file.h"
#include "core/whisper/whisper_error.h"
#include "core/whisper/whisper_weights.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tovik::whisper {

namespace {

class LoadedModel final : public WhisperModel {
public:
    LoadedModel(const ModelFolder& folder, WhisperConfig config, const QByteArray& configJson);

    const Tokenizer& tokenizer() const override { return m_tokenizer; }
    std::size_t weightBytes() const override { return m_weights->bytes(); }
    std::vector<std::span<const std::byte>> mappedFiles() const override
    {
        std::vector<std::span<const std::byte>> files{m_file.mapping().bytes()};
        if (m_halves && !m_halves->mapped().empty())
            files.push_back(m_halves->mapped());
        return files;
    }
    std::vector<std::span<const std::byte>> mappedWeights() const override
    {
        std::vector<std::span<const std::byte>> spans = m_weights->mapped();
        if (m_halves && !m_halves->mapped().empty())
            spans.push_back(m_halves->mapped());
        return spans;
    }

    const WhisperConfig& config() const { return m_config; }
    const WhisperWeights& weights() const { return *m_weights; }
    const LogitRules& rules() const { return m_rules; }
    // The decoder's context: the smaller of its positions and the reference's length.
    int context() const { return m_context; }

private:
    WhisperConfig m_config;
    int m_context = 0;
    Tokenizer m_tokenizer;
    LogitRules m_rules;
    SafetensorsFile m_file;
    std::unique_ptr<ConvertedWeights> m_halves;
    std::unique_ptr<WhisperWeights> m_weights;
};

LogitRules rulesFor(const GenerationRules& generation, const Tokenizer& tokenizer, const WhisperConfig& config,
                    const QString& folder)
{
    const SpecialTokens& specials = tokenizer.specials();
    // Every token the prompt may hold is a row of the embedding; the required ones are there.
    const bool required = specials.endOfText >= 0 && specials.startOfTranscript >= 0 && specials.noTimestamps >= 0
                          && specials.firstTimestamp >= 0 && (!tokenizer.multilingual() || specials.transcribe >= 0);
    const int ids[] = {specials.endOfText,      specials.startOfTranscript, specials.translate,
                       specials.transcribe,     specials.startOfLM,         specials.startOfPrevious,
                       specials.noSpeech,       specials.noTimestamps,      specials.firstTimestamp};
    const bool fit = std::all_of(std::begin(ids), std::end(ids), [&](int id) { return id < config.vocabulary; });
    if (!required || !fit)
        throw WhisperError(QStringLiteral("The speech model's file is damaged: %1: its special tokens do not fit the model")
                               .arg(QDir(folder).filePath(QStringLiteral("added_tokens.json"))));
    LogitRules rules;
    rules.vocabulary = config.vocabulary;
    rules.endOfText = specials.endOfText;
    rules.noSpeech = specials.noSpeech;
    rules.firstTimestamp = specials.firstTimestamp;
    rules.suppress = generation.suppressTokens;
    rules.beginSuppress = generation.beginSuppressTokens;
    return rules;
}

LoadedModel::LoadedModel(const ModelFolder& folder, WhisperConfig config, const QByteArray& configJson)
    : m_config(config)
    , m_tokenizer(Tokenizer::load(folder.path))
    , m_file(QDir(folder.path).filePath(QStringLiteral("model.safetensors")))
{
    const QString generationPath = QDir(folder.path).filePath(QStringLiteral("generation_config.json"));
    const QByteArray generationJson =
        QFileInfo::exists(generationPath) ? readModelJson(generationPath) : QByteArrayLiteral("{}");
    GenerationRules generation = GenerationRules::fromJson(generationJson, configJson, generationPath);
    m_context = std::min(m_config.targetPositions, generation.maxLength);
    m_rules = rulesFor(generation, m_tokenizer, m_config, folder.path);

    m_file.index().require(m_config.tensorTable());
    if (folder.precision == Precision::f16)
        m_halves = ConvertedWeights::open(folder.convertedFolder, m_file, m_config);
    m_weights = std::make_unique<WhisperWeights>(m_config, m_file, m_halves.get());
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::vector<int> promptFor(const LoadedModel& model, const DecodeOptions& options, int& startIndex)
{
    const SpecialTokens& specials = model.tokenizer().specials();
    std::vector<int> prompt;
    // The favoured phrases take at most half the context, their latest tokens kept; only text
    // tokens are fed (an id past the vocabulary would read outside the embedding).
    std::vector<int> text;
    for (const int id : options.prompt)
        if (id >= 0 && id < specials.endOfText)
            text.push_back(id);
    if (!text.empty() && specials.startOfPrevious >= 0) {
        prompt.push_back(specials.startOfPrevious);
        const std::size_t room = std::size_t(model.context() / 2 - 1);
        const std::size_t skip = text.size() > room ? text.size() - room : 0;
        prompt.insert(prompt.end(), text.begin() + std::ptrdiff_t(skip), text.end());
    }
    startIndex = int(prompt.size());
    prompt.push_back(specials.startOfTranscript);
    if (model.tokenizer().multilingual()) {
        const QString language = options.language.isEmpty() ? QStringLiteral("en") : options.language;
        const std::optional<int> token = model.tokenizer().languageToken(language);
        if (!token || *token < 0 || *token >= model.config().vocabulary)
            throw WhisperError(QStringLiteral("The speech model does not speak the language \"%1\".").arg(language));
        prompt.push_back(*token);
        prompt.push_back(specials.transcribe);
    }
    prompt.push_back(specials.noTimestamps);
    return prompt;
}

// Whether the token holds a word (a letter or a digit), not only punctuation.
bool holdsWord(const Tokenizer& tokenizer, int token)
{
    const QString text = tokenizer.decode(std::span<const int>(&token, 1));
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Whether the token ends a sentence (its text ends in a full stop, a question or an
// exclamation mark).
bool endsSentence(const Tokenizer& tokenizer, int token)
{
    const QString text = tokenizer.decode(std::span<const int>(&token, 1)).trimmed();
    return text.endsWith(u'.') || text.endsWith(u'?') || text.endsWith(u'!');
}

struct Pass {
    DecodeResult result;
    bool hitCap = false;
    // A cut window's decode ended in a short sentence said twice (the decoder's or the speaker's).
    bool saidTwice = false;
};

Pass decodeOnce(const LoadedModel& model, std::span<const float> samples, const DecodeOptions& options, int frames,
                bool capByLength)
{
    Pass pass;
    int startIndex = 0;
    const std::vector<int> prompt = promptFor(model, options, startIndex);
    const auto started = std::chrono::steady_clock::now();
    const LogMelSpectrogram mel = logMel(samples, model.config().mels, 2 * frames);
    const std::vector<float> encoded = encode(model.weights(), model.config(), mel, frames, options.goOn);
    if (encoded.empty())
        throw Abandoned{};
    pass.result.encoderMilliseconds = millisecondsSince(started);
    pass.result.encodedFrames = frames;

    const auto decodeStarted = std::chrono::steady_clock::now();
    DecoderSession session(model.weights(), model.config(), encoded, frames);
    const int cap = tokenCap(samples.size(), int(prompt.size()), model.context(), capByLength);
    const std::function<bool(int)> isWord = [&](int token) { return holdsWord(model.tokenizer(), token); };
    const std::function<bool(int)> endsASentence = [&](int token) { return endsSentence(model.tokenizer(), token); };
    // A cut window's decode that has just said its sentence again is done: the copy is
    // dropped below, and each token more costs a step.
    const auto stopAfter = [&](std::span<const int> tokens) {
        if (options.goOn && !options.goOn())
            throw Abandoned{};
        return capByLength && saidAgainAfterItsEnd(tokens, endsASentence, isWord);
    };
    GreedyDecode decode = decodeGreedy(session, model.rules(), prompt, startIndex, cap,
                                       capByLength || options.goOn ? std::function<bool(std::span<const int>)>(stopAfter)
                                                                   : nullptr,
                                       options.draft);
    pass.result.decoderMilliseconds = millisecondsSince(decodeStarted);

    // On a cut window the decoder may begin its last sentence again, once or until the cap:
    // the copies are dropped, and a decode that only looped so is no longer one that ran away.
    pass.hitCap = capByLength ? dropRepeatAtEnd(decode.tokens, decode.hitCap, endsASentence, isWord) : decode.hitCap;
    pass.saidTwice = capByLength && endsInASentenceSaidTwice(decode.tokens, endsASentence, isWord);
    pass.result.text = model.tokenizer().decode(decode.tokens).trimmed();
    pass.result.compressionRatio = compressionRatio(pass.result.text.toUtf8());
    pass.result.noSpeechProbability = decode.noSpeechProbability;
    pass.result.averageLogProbability = decode.averageLogProbability;
    pass.result.tokens = std::move(decode.tokens);

    if (Trace* trace = options.trace) {
        double sum = 0, squares = 0;
        for (const float value : encoded) {
            sum += value;
            squares += double(value) * value;
        }
        const double count = double(encoded.size());
        trace->encoderMean = sum / count;
        trace->encoderStd = std::sqrt(std::max(0.0, squares / count - trace->encoderMean * trace->encoderMean));
        trace->encoderFirst.assign(encoded.begin(), encoded.begin() + std::min<std::ptrdiff_t>(8, encoded.size()));
        trace->firstStepTop = std::move(decode.firstTop);
        trace->firstStepLogits = std::move(decode.firstTopLogits);
    }
    return pass;
}

} // namespace

std::shared_ptr<const WhisperModel> WhisperModel::load(const ModelFolder& folder)
{
    const QString configPath = QDir(folder.path).filePath(QStringLiteral("config.json"));
    const QByteArray configJson = readModelJson(configPath);
    WhisperConfig config = WhisperConfig::fromJson(configJson, configPath);
    return std::make_shared<LoadedModel>(folder, config, configJson);
}

DecodeResult transcribe(const WhisperModel& model, std::span<const float> samples, const DecodeOptions& options)
{
    const auto* engine = dynamic_cast<const LoadedModel*>(&model);
    if (!engine)
        throw WhisperError(QStringLiteral("The speech model was not loaded by the engine."));
    const LoadedModel& loaded = *engine;
    const auto turn = kernels::takeTurn();
    const std::span<const float> heard = samples.first(std::min<std::size_t>(samples.size(), windowSamples));
    if (options.window == DecodeOptions::Window::full)
        return decodeOnce(loaded, heard, options, loaded.config().sourcePositions, false).result;

    Pass cut = decodeOnce(loaded, heard, options, cutWindowFrames(heard.size()), true);
    if (options.window == DecodeOptions::Window::guess || cut.result.encodedFrames >= loaded.config().sourcePositions
        || !(cut.saidTwice || needsFullWindow(cut.result, cut.hitCap)))
        return cut.result;
    Pass full = decodeOnce(loaded, heard, options, loaded.config().sourcePositions, true);
    full.result.fullWindow = true;
    full.result.encoderMilliseconds += cut.result.encoderMilliseconds;
    full.result.decoderMilliseconds += cut.result.decoderMilliseconds;
    return full.result;
}

} // namespace tovik::whisper
