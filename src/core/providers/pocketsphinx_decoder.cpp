#include "core/providers/pocketsphinx_decoder.h"

#include "core/providers/speech_recognizer.h"

#include <QFileInfo>
#include <algorithm>
#include <type_traits>

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

namespace tovik {

namespace {

// The program reads its input 2048 samples at a time and looks for the end of an
// utterance after each read; doing the same gives the same utterances and words.
constexpr std::size_t blockSamples = 2048;

const QString domain = QStringLiteral("pocketsphinx");

[[noreturn]] void fail(int code, const QString& description)
{
    throw RecognitionError({domain, code, description});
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
    const QByteArray hmm = model.acousticModel.toUtf8();
    const QByteArray lm = model.languageModel.toUtf8();
    const QByteArray dict = model.dictionary.toUtf8();
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(), "-dict",
                                   dict.constData(), static_cast<char*>(nullptr));
    if (!config)
        fail(2, QStringLiteral("The speech model's settings were refused"));
    ps_default_search_args(config);
    m_decoder = ps_init(config);
    cmd_ln_free_r(config);
    if (!m_decoder)
        fail(3, QStringLiteral("The speech model could not be loaded from ") + model.acousticModel);
    m_frameRate = cmd_ln_int32_r(ps_get_config(m_decoder), "-frate");
    // The cepstral mean the model starts from. Every decode starts from it again, so that
    // the same audio always gives the same words, those the bare decoder gives.
    const cmn_t* cmn = ps_get_feat(m_decoder)->cmn_struct;
    const auto length = std::size_t(cmn->veclen);
    m_initialMean.assign(cmn->cmn_mean, cmn->cmn_mean + length);
    m_initialSum.assign(cmn->sum, cmn->sum + length);
    m_initialFrames = cmn->nframe;
}

PocketSphinxDecoder::~PocketSphinxDecoder()
{
    if (m_decoder)
        ps_free(m_decoder);
}

PocketSphinxDecoder::Decoded PocketSphinxDecoder::decode(std::span<const std::int16_t> samples)
{
    Decoded decoded;
    if (ps_start_stream(m_decoder) < 0)
        fail(4, QStringLiteral("The decoder could not start"));
    restoreInitialNormalization();
    if (ps_start_utt(m_decoder) < 0)
        fail(4, QStringLiteral("The decoder could not start"));
    bool inUtterance = false;
    for (std::size_t at = 0; at < samples.size(); at += blockSamples) {
        const auto block = samples.subspan(at, std::min(blockSamples, samples.size() - at));
        if (ps_process_raw(m_decoder, block.data(), block.size(), FALSE, FALSE) < 0) {
            ps_end_utt(m_decoder);
            fail(5, QStringLiteral("The decoder failed on the audio"));
        }
        const bool inSpeech = ps_get_in_speech(m_decoder);
        if (inSpeech && !inUtterance)
            inUtterance = true;
        if (!inSpeech && inUtterance) {
            ps_end_utt(m_decoder);
            collectUtterance(decoded);
            ps_start_utt(m_decoder);
            inUtterance = false;
        }
    }
    ps_end_utt(m_decoder);
    if (inUtterance)
        collectUtterance(decoded);
    return decoded;
}

static_assert(std::is_same_v<mfcc_t, float>, "the saved cepstral mean is kept as floats");

void PocketSphinxDecoder::restoreInitialNormalization()
{
    cmn_t* cmn = ps_get_feat(m_decoder)->cmn_struct;
    std::copy(m_initialMean.begin(), m_initialMean.end(), cmn->cmn_mean);
    std::copy(m_initialSum.begin(), m_initialSum.end(), cmn->sum);
    cmn->nframe = m_initialFrames;
}

void PocketSphinxDecoder::collectUtterance(Decoded& into)
{
    const char* hypothesis = ps_get_hyp(m_decoder, nullptr);
    if (!hypothesis || !*hypothesis)
        return;
    if (!into.text.isEmpty())
        into.text += u' ';
    into.text += QString::fromUtf8(hypothesis);
    logmath_t* logmath = ps_get_logmath(m_decoder);
    for (ps_seg_t* segment = ps_seg_iter(m_decoder); segment; segment = ps_seg_next(segment)) {
        const char* word = ps_seg_word(segment);
        if (isFiller(word))
            continue;
        int startFrame = 0;
        int endFrame = 0;
        ps_seg_frames(segment, &startFrame, &endFrame);
        const double confidence = logmath_exp(logmath, ps_seg_prob(segment, nullptr, nullptr, nullptr));
        into.words.append(TranscriptWord{plainWord(word), std::nullopt, double(startFrame) / m_frameRate,
                                         double(endFrame + 1) / m_frameRate, std::clamp(confidence, 0.0, 1.0),
                                         std::nullopt});
    }
}

} // namespace tovik
