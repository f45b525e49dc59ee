#include "core/whisper/decode_guards.h"

#include "core/whisper/log_mel.h"
#include "core/whisper/transcriber.h"

#include <zlib.h>

#include <algorithm>
#include <span>
#include <vector>

namespace tovik::whisper {

namespace {

// The reference transcriber's thresholds.
constexpr double repeatingRatio = 2.4;
constexpr float unsureLogProbability = -1.0f;
constexpr float noSpeechThreshold = 0.6f;

// A stretch of this many tokens or more said twice in a row: a sentence the decoder began
// again after its end, which the compression ratio misses when it is said only twice.
constexpr std::size_t repeatedRun = 6;

constexpr int fullWindowFrames = 1500;
constexpr int windowMargin = 128;
constexpr int windowFloor = 256;

} // namespace

int cutWindowFrames(std::size_t samples)
{
    const std::size_t heard = std::min<std::size_t>(samples, windowSamples);
    const int frames = int((heard + 2 * hopLength - 1) / (2 * hopLength)) + windowMargin;
    return std::clamp(frames, windowFloor, fullWindowFrames);
}

int tokenCap(std::size_t samples, int promptLength, int context, bool capByLength)
{
    const int left = std::max(0, context - promptLength);
    if (!capByLength)
        return left;
    const std::size_t heard = std::min<std::size_t>(samples, windowSamples);
    return std::min(left, int(6 * heard / sampleRate) + 10);
}

double compressionRatio(const QByteArray& utf8)
{
    if (utf8.isEmpty())
        return 0;
    uLongf packed = compressBound(uLong(utf8.size()));
    std::vector<Bytef> buffer(packed);
    if (compress(buffer.data(), &packed, reinterpret_cast<const Bytef*>(utf8.constData()), uLong(utf8.size())) != Z_OK
        || packed == 0)
        return 0;
    return double(utf8.size()) / double(packed);
}

std::size_t repeatAtEnd(std::span<const int> tokens)
{
    const std::size_t n = tokens.size();
    for (std::size_t run = repeatedRun; 2 * run <= n; ++run) {
        // The end that repeats what stands `run` tokens before it.
        std::size_t from = n;
        while (from > run && tokens[from - 1] == tokens[from - 1 - run])
            --from;
        if (n - from >= run)
            return n - from;
    }
    return 0;
}

namespace {

// The copies at the end, when they are words said again.
std::size_t wordsAgainAtEnd(std::span<const int> tokens, const std::function<bool(int)>& isWord)
{
    const std::size_t again = repeatAtEnd(tokens);
    return std::any_of(tokens.end() - std::ptrdiff_t(again), tokens.end(), isWord) ? again : 0;
}

} // namespace

bool saidAgainAfterItsEnd(std::span<const int> tokens, const std::function<bool(int)>& endsSentence,
                          const std::function<bool(int)>& isWord)
{
    return !tokens.empty() && endsSentence(tokens.back()) && wordsAgainAtEnd(tokens, isWord) > 0;
}

bool dropRepeatAtEnd(std::vector<int>& tokens, bool hitCap, const std::function<bool(int)>& endsSentence,
                     const std::function<bool(int)>& isWord)
{
    const std::size_t again = wordsAgainAtEnd(tokens, isWord);
    if (again == 0 || again == tokens.size() || !endsSentence(tokens[tokens.size() - again - 1]))
        return hitCap;
    tokens.resize(tokens.size() - again);
    return false;
}

bool endsInASentenceSaidTwice(std::span<const int> tokens, const std::function<bool(int)>& endsSentence,
                              const std::function<bool(int)>& isWord)
{
    const std::size_t n = tokens.size();
    if (n == 0 || !endsSentence(tokens.back()))
        return false;
    for (std::size_t run = 1; 2 * run <= n; ++run) {
        const auto second = tokens.end() - std::ptrdiff_t(run);
        const auto first = second - std::ptrdiff_t(run);
        const bool sentenceStart = first == tokens.begin() || endsSentence(*(first - 1));
        if (sentenceStart && endsSentence(*(second - 1)) && std::equal(first, second, second)
            && std::any_of(second, tokens.end(), isWord))
            return true;
    }
    return false;
}

bool repeatsItself(std::span<const int> tokens)
{
    for (std::size_t run = repeatedRun; 2 * run <= tokens.size(); ++run)
        for (std::size_t at = 0; at + 2 * run <= tokens.size(); ++at)
            if (std::equal(tokens.begin() + at, tokens.begin() + at + run, tokens.begin() + at + run))
                return true;
    return false;
}

bool needsFullWindow(const DecodeResult& result, bool hitCap)
{
    const bool speech = result.noSpeechProbability <= noSpeechThreshold;
    return hitCap || result.compressionRatio > repeatingRatio || repeatsItself(result.tokens)
           || (speech && result.averageLogProbability < unsureLogProbability);
}

} // namespace tovik::whisper
