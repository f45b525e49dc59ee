#include "core/providers/pocketsphinx_decoder.h"

#include "core/audio/pcm.h"
#include "core/providers/pocketsphinx_dictionary.h"
#include "core/providers/speech_recognizer.h"

#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <type_traits>

#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#include <sphinxbase/ngram_model.h>

namespace tovik {

namespace {

// The take is decoded in blocks of this many samples, and an utterance is looked for after
// each, as the pocketsphinx_continuous program reads its input.
constexpr std::size_t blockSamples = 2048;
// Kept before the first speech: the onset of a word is quieter than its middle.
constexpr std::size_t paddingSamples = 4800;
// The decoder's voice detection starts an utterance this long before the speech it heard.
constexpr double prespeechSeconds = 0.2;
// A take starts from a mean counted as this many frames of its own speech and refines it
// block by block, so that it is decoded as it is spoken: the last take's (the decoder's
// own window), or without one (a recording, the first take on a microphone) the model's,
// which the take's first two seconds of speech outweigh. Measuring the take's own mean
// first held its audio until two seconds of voice had come: a shorter take was then
// decoded whole at the release (0.8-1.2 s for a 3 s one), and the first takes of the
// recordings lost more words (34.5% against 30.6%).
constexpr int storedMeanFrames = 500;
constexpr int modelMeanFrames = 200;

// Settings beside the model's own, chosen on recorded speech for the lowest word error
// rate that leaves the end of a take cheap: the flat second pass over each utterance cost
// up to half a second at the release and lost words once the mean starts right; the
// model's own language weight (6.5) beat heavier ones; an utterance ends after 0.3 s of
// quiet instead of 0.5 s, which keeps a pause between sentences from running the two
// together and leaves less to decode at the release. The acoustic model's files are mapped
// where it can be (its phone table): 4.6 MB less heap per decoder, in pages the kernel may
// share and drop; this pocketsphinx has no mapped form of the language model or the
// dictionary.
const char* const tuning[][2] = {
    {"-fwdflat", "no"},
    {"-lw", "6.5"},
    {"-vad_postspeech", "30"},
    {"-mmap", "yes"},
};

[[noreturn]] void fail(int code, const QString& description)
{
    throw RecognitionError({pocketSphinxErrorDomain(), code, description});
}

// Silence, breath and noise markers ("<s>", "<sil>", "[NOISE]") are not words.
bool isFiller(const char* word)
{
    return word[0] == '<' || word[0] == '[' || word[0] == '(' || word[0] == '\0';
}

// "read(2)" names the second pronunciation of "read".
QString plainWord(const char* word)
{
    QString text = QString::fromUtf8(word);
    const auto paren = text.indexOf(QLatin1Char('('));
    return paren > 0 && text.endsWith(QLatin1Char(')')) ? text.left(paren) : text;
}

void silenceLibraryLog()
{
    static const bool silenced = [] {
        err_set_logfp(nullptr);
        return true;
    }();
    (void)silenced;
}

// The acoustic model and the tuning; the dictionary and the language model are loaded
// after it, so that the language model is read once and the dictionary cut to its words.
cmd_ln_t* configuration(const PocketSphinxModel& model)
{
    const QByteArray hmm = model.acousticModel.toUtf8();
    std::vector<const char*> arguments{"-hmm", hmm.constData()};
    for (const auto& [name, value] : tuning) {
        arguments.push_back(name);
        arguments.push_back(value);
    }
    return cmd_ln_parse_r(nullptr, ps_args(), int32(arguments.size()), const_cast<char**>(arguments.data()), TRUE);
}

// The search the decoder runs; ps_init names its own the same.
constexpr const char* searchName = "_default";

} // namespace

PocketSphinxModel PocketSphinxModel::inFolder(const QString& folder, const QString& name)
{
    return {folder + u'/' + name, folder + u'/' + name + QStringLiteral(".lm.bin"),
            folder + QStringLiteral("/cmudict-") + name + QStringLiteral(".dict")};
}

bool PocketSphinxModel::isInstalled() const
{
    return QFileInfo(acousticModel).isDir() && QFileInfo(languageModel).isFile() && QFileInfo(dictionary).isFile();
}

PocketSphinxDecoder::PocketSphinxDecoder(const PocketSphinxModel& model)
{
    if (!model.isInstalled())
        fail(1, QStringLiteral("The speech model is not installed at ") + model.acousticModel);
    silenceLibraryLog();
    cmd_ln_t* config = configuration(model);
    if (!config)
        fail(2, QStringLiteral("The speech model's settings were refused"));
    m_decoder = ps_init(config);
    cmd_ln_free_r(config);
    if (!m_decoder)
        fail(3, QStringLiteral("The speech model could not be loaded from ") + model.acousticModel);
    // Read with the decoder's settings and arithmetic, as ps_init reads a language model it is given.
    ngram_model_t* languageModel = ngram_model_read(ps_get_config(m_decoder), model.languageModel.toUtf8().constData(),
                                                    NGRAM_AUTO, ps_get_logmath(m_decoder));
    if (!languageModel) {
        ps_free(m_decoder);
        fail(3, QStringLiteral("The language model could not be loaded from ") + model.languageModel);
    }
    std::optional<LanguageModelDictionary> dictionary;
    if (model.keptDictionary.isEmpty())
        dictionary.emplace(model.dictionary, LanguageModelDictionary::wordsOf(languageModel));
    else
        dictionary.emplace(model.dictionary, model.languageModel, model.keptDictionary,
                           [languageModel] { return LanguageModelDictionary::wordsOf(languageModel); });
    const bool searching = ps_load_dict(m_decoder, dictionary->path().constData(), nullptr, nullptr) >= 0
                           && ps_set_lm(m_decoder, searchName, languageModel) >= 0 && ps_set_search(m_decoder, searchName) >= 0;
    ngram_model_free(languageModel); // the search holds it
    if (!searching) {
        ps_free(m_decoder);
        fail(3, QStringLiteral("The speech model could not be loaded from ") + model.dictionary);
    }
    cmd_ln_t* loaded = ps_get_config(m_decoder); // with the model's own feature settings
    m_frameRate = cmd_ln_int32_r(loaded, "-frate");
    const cmn_t* cmn = ps_get_feat(m_decoder)->cmn_struct;
    const auto length = std::size_t(cmn->veclen);
    m_initialMean.assign(cmn->cmn_mean, cmn->cmn_mean + length);
    m_initialSum.assign(cmn->sum, cmn->sum + length);
    m_initialFrames = cmn->nframe;
}

PocketSphinxDecoder::~PocketSphinxDecoder()
{
    if (m_stage != Stage::idle)
        ps_end_utt(m_decoder);
    if (m_decoder)
        ps_free(m_decoder);
}

void PocketSphinxDecoder::begin(const std::vector<float>& startingMean)
{
    if (m_stage != Stage::idle)
        ps_end_utt(m_decoder);
    m_stage = Stage::idle;
    if (ps_start_stream(m_decoder) < 0)
        fail(4, QStringLiteral("The decoder could not start"));
    restoreInitialNormalization();
    if (ps_start_utt(m_decoder) < 0)
        fail(4, QStringLiteral("The decoder could not start"));
    if (startingMean.empty())
        startFromMean(m_initialMean, modelMeanFrames);
    else
        startFromMean(startingMean, storedMeanFrames);
    m_stage = Stage::findingSpeech;
    m_onset = SpeechOnset();
    m_held.clear();
    m_block.clear();
    m_skipped = 0;
    m_decodedSamples = 0;
    m_inUtterance = false;
    m_utteranceStart = 0;
    m_decoded = {};
    m_partial.clear();
}

void PocketSphinxDecoder::feed(std::span<const std::int16_t> samples)
{
    switch (m_stage) {
    case Stage::idle:
        return;
    case Stage::findingSpeech: {
        m_held.insert(m_held.end(), samples.begin(), samples.end());
        const auto onset = m_onset.feed(samples);
        if (!onset)
            return;
        m_skipped = *onset > paddingSamples ? *onset - paddingSamples : 0;
        m_held.erase(m_held.begin(), m_held.begin() + std::ptrdiff_t(m_skipped));
        startDecoding();
        return;
    }
    case Stage::decoding:
        push(samples);
        return;
    }
}

PocketSphinxDecoder::Decoded PocketSphinxDecoder::end()
{
    if (m_stage == Stage::idle)
        return {};
    // A take too quiet to find its speech in: decoded whole.
    if (m_stage != Stage::decoding)
        startDecoding();
    if (!m_block.empty()) {
        const std::vector<std::int16_t> last = std::move(m_block);
        m_block.clear();
        processBlock(last);
    }
    m_stage = Stage::idle;
    ps_end_utt(m_decoder);
    if (m_inUtterance)
        collectUtterance();
    m_inUtterance = false;
    m_partial = m_decoded.text;
    m_decoded.mean = currentMean();
    return std::exchange(m_decoded, {});
}

PocketSphinxDecoder::Decoded PocketSphinxDecoder::decode(std::span<const std::int16_t> samples,
                                                         const std::vector<float>& startingMean)
{
    begin(startingMean);
    feed(samples);
    return end();
}

void PocketSphinxDecoder::startDecoding()
{
    m_stage = Stage::decoding;
    const std::vector<std::int16_t> held = std::move(m_held);
    m_held.clear();
    push(held);
}

void PocketSphinxDecoder::push(std::span<const std::int16_t> samples)
{
    bool decoded = false;
    while (!samples.empty()) {
        const std::size_t wanted = std::min(blockSamples - m_block.size(), samples.size());
        m_block.insert(m_block.end(), samples.begin(), samples.begin() + std::ptrdiff_t(wanted));
        samples = samples.subspan(wanted);
        if (m_block.size() == blockSamples) {
            processBlock(m_block);
            m_block.clear();
            decoded = true;
        }
    }
    // A backlog of blocks (audio that waited for a load or for the onset) asks for the
    // guess once, after its last block.
    if (decoded && m_inUtterance)
        guessCurrentUtterance();
}

void PocketSphinxDecoder::guessCurrentUtterance()
{
    const char* guess = ps_get_hyp(m_decoder, nullptr);
    m_partial = m_decoded.text;
    if (guess && *guess)
        m_partial += (m_partial.isEmpty() ? QString() : QStringLiteral(" ")) + QString::fromUtf8(guess);
}

void PocketSphinxDecoder::processBlock(std::span<const std::int16_t> block)
{
    refineMean();
    if (ps_process_raw(m_decoder, block.data(), block.size(), FALSE, FALSE) < 0)
        fail(5, QStringLiteral("The decoder failed on the audio"));
    const double blockStart = double(m_skipped + m_decodedSamples) / PCM::sampleRate;
    m_decodedSamples += block.size();
    const bool inSpeech = ps_get_in_speech(m_decoder);
    if (inSpeech && !m_inUtterance) {
        m_inUtterance = true;
        m_utteranceStart = std::max(blockStart - prespeechSeconds, m_decoded.words.isEmpty() ? 0.0 : m_decoded.words.back().end);
    }
    if (!inSpeech && m_inUtterance) {
        ps_end_utt(m_decoder);
        collectUtterance();
        if (ps_start_utt(m_decoder) < 0)
            fail(4, QStringLiteral("The decoder could not start"));
        m_inUtterance = false;
        m_partial = m_decoded.text;
    }
}

static_assert(std::is_same_v<mfcc_t, float>, "the saved cepstral mean is kept as floats");

void PocketSphinxDecoder::restoreInitialNormalization()
{
    cmn_t* cmn = ps_get_feat(m_decoder)->cmn_struct;
    std::copy(m_initialMean.begin(), m_initialMean.end(), cmn->cmn_mean);
    std::copy(m_initialSum.begin(), m_initialSum.end(), cmn->sum);
    cmn->nframe = m_initialFrames;
}

void PocketSphinxDecoder::startFromMean(const std::vector<float>& mean, int prior)
{
    cmn_t* cmn = ps_get_feat(m_decoder)->cmn_struct;
    if (mean.size() != std::size_t(cmn->veclen))
        return; // a mean of another model: the model's own start
    for (std::size_t i = 0; i < mean.size(); ++i) {
        cmn->cmn_mean[i] = mean[i];
        cmn->sum[i] = mean[i] * float(prior);
    }
    cmn->nframe = prior;
}

// The decoder adds each frame it normalizes to the sum but moves the mean only at the end
// of an utterance; here it follows the speech so far from block to block.
void PocketSphinxDecoder::refineMean()
{
    cmn_t* cmn = ps_get_feat(m_decoder)->cmn_struct;
    if (cmn->nframe <= 0)
        return;
    for (int i = 0; i < cmn->veclen; ++i)
        cmn->cmn_mean[i] = cmn->sum[i] / float(cmn->nframe);
}

std::vector<float> PocketSphinxDecoder::currentMean() const
{
    const cmn_t* cmn = ps_get_feat(m_decoder)->cmn_struct;
    return std::vector<float>(cmn->cmn_mean, cmn->cmn_mean + cmn->veclen);
}

void PocketSphinxDecoder::collectUtterance()
{
    const char* hypothesis = ps_get_hyp(m_decoder, nullptr);
    if (!hypothesis || !*hypothesis)
        return;
    if (!m_decoded.text.isEmpty())
        m_decoded.text += u' ';
    m_decoded.text += QString::fromUtf8(hypothesis);
    logmath_t* logmath = ps_get_logmath(m_decoder);
    for (ps_seg_t* segment = ps_seg_iter(m_decoder); segment; segment = ps_seg_next(segment)) {
        const char* word = ps_seg_word(segment);
        if (isFiller(word))
            continue;
        int startFrame = 0;
        int endFrame = 0;
        ps_seg_frames(segment, &startFrame, &endFrame);
        const double confidence = logmath_exp(logmath, ps_seg_prob(segment, nullptr, nullptr, nullptr));
        m_decoded.words.append(TranscriptWord{plainWord(word), std::nullopt,
                                              m_utteranceStart + double(startFrame) / m_frameRate,
                                              m_utteranceStart + double(endFrame + 1) / m_frameRate,
                                              std::clamp(confidence, 0.0, 1.0), std::nullopt});
    }
}

} // namespace tovik
