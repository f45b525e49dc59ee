#include "core/whisper/greedy_decoder.h"

#include "core/whisper/decoder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace tovik::whisper {

namespace {

constexpr float suppressed = -std::numeric_limits<float>::infinity();

double logSumExp(std::span<const float> logits)
{
    const float top = *std::max_element(logits.begin(), logits.end());
    double sum = 0;
    for (const float logit : logits)
        sum += std::exp(double(logit) - top);
    return top + std::log(sum);
}

void suppress(std::vector<float>& logits, std::span<const int> ids)
{
    for (const int id : ids)
        if (id >= 0 && id < int(logits.size()))
            logits[std::size_t(id)] = suppressed;
}

// The first of the highest (as the reference's argmax picks).
int best(std::span<const float> logits)
{
    return int(std::max_element(logits.begin(), logits.end()) - logits.begin());
}

} // namespace

GreedyDecode decodeGreedy(DecoderSession& session, const LogitRules& rules, std::span<const int> prompt,
                          int startIndex, int maxTokens,
                          const std::function<bool(std::span<const int>)>& stopAfter)
{
    GreedyDecode decode;
    std::vector<float> logits(std::size_t(rules.vocabulary));
    const std::vector<float>& first = session.feed(prompt);
    const std::size_t width = first.size() / prompt.size();

    session.logits(first.data() + std::size_t(startIndex) * width, logits.data());
    if (rules.noSpeech >= 0 && rules.noSpeech < rules.vocabulary)
        decode.noSpeechProbability = float(std::exp(double(logits[std::size_t(rules.noSpeech)]) - logSumExp(logits)));

    session.logits(first.data() + (prompt.size() - 1) * width, logits.data());
    std::vector<int> order(logits.size());
    std::iota(order.begin(), order.end(), 0);
    const std::size_t top = std::min<std::size_t>(5, order.size());
    std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(top), order.end(),
                      [&](int a, int b) { return logits[std::size_t(a)] > logits[std::size_t(b)]; });
    for (std::size_t i = 0; i < top; ++i) {
        decode.firstTop.push_back(order[i]);
        decode.firstTopLogits.push_back(logits[std::size_t(order[i])]);
    }

    double logProbabilities = 0;
    int chosen = 0;
    int generated = 0;
    while (generated < maxTokens) {
        suppress(logits, rules.suppress);
        if (generated == 0)
            suppress(logits, rules.beginSuppress);
        if (rules.firstTimestamp >= 0 && rules.firstTimestamp < rules.vocabulary)
            std::fill(logits.begin() + rules.firstTimestamp, logits.end(), suppressed);
        const int token = best(logits);
        logProbabilities += double(logits[std::size_t(token)]) - logSumExp(logits);
        ++chosen;
        if (token == rules.endOfText)
            break;
        ++generated;
        if (token < rules.endOfText) {
            decode.tokens.push_back(token);
            if (stopAfter && stopAfter(decode.tokens))
                break;
        }
        if (generated == maxTokens)
            break;
        const std::vector<float>& hidden = session.feed({&token, 1});
        session.logits(hidden.data(), logits.data());
    }
    decode.hitCap = generated >= maxTokens;
    decode.averageLogProbability = chosen > 0 ? float(logProbabilities / chosen) : 0.0f;
    return decode;
}

} // namespace tovik::whisper
