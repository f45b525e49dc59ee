#include "core/whisper/greedy_decoder.h"

#include "core/whisper/decoder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace tovik::whisper {

namespace {

constexpr float suppressed = -std::numeric_limits<float>::infinity();
// Passes over the draft one decode makes at most: each costs about a step and a row of
// logits per guessed token, so a draft that keeps missing stops being tried.
constexpr int maxDraftPasses = 6;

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
                          const std::function<bool(std::span<const int>)>& stopAfter, std::span<const int> draft)
{
    GreedyDecode decode;
    const std::size_t vocabulary = std::size_t(rules.vocabulary);
    draft = draft.first(std::size_t(
        std::find_if(draft.begin(), draft.end(), [&](int id) { return id < 0 || id >= rules.endOfText; }) - draft.begin()));

    // The tokens the loop chooses are fed with the draft's guess of what follows them in one
    // pass; each guessed token the rules choose at its step is taken from that pass (its row
    // of logits is already there), the first they do not choose rewinds the cache to it.
    std::vector<float> rows;     // [1 + guessed][vocabulary]: after the fed tokens, then after each guessed one
    std::size_t guessed = 0;     // draft tokens in the last pass
    std::size_t guessFrom = 0;   // the draft index of the first of them
    std::size_t taken = 0;       // of them, chosen so far
    int guessPosition = 0;       // the position of the first of them
    std::size_t expected = 0;    // the draft index the next chosen token would have
    int passes = 0;
    int generated = 0;
    const auto feed = [&](std::span<const int> tokens, std::size_t from) -> const std::vector<float>& {
        const std::size_t room = std::size_t(std::max(0, maxTokens - generated - 1));
        guessed = from < draft.size() && passes < maxDraftPasses ? std::min(draft.size() - from, room) : 0;
        passes += guessed > 0;
        std::vector<int> fed(tokens.begin(), tokens.end());
        fed.insert(fed.end(), draft.begin() + std::ptrdiff_t(from), draft.begin() + std::ptrdiff_t(from + guessed));
        const std::vector<float>& hidden = session.feed(fed);
        const std::size_t width = hidden.size() / fed.size();
        guessFrom = from;
        taken = 0;
        guessPosition = session.position() - int(guessed);
        rows.resize((1 + guessed) * vocabulary);
        session.logits(hidden.data() + (tokens.size() - 1) * width, int(1 + guessed), rows.data());
        return hidden;
    };

    const std::vector<float>& first = feed(prompt, 0);
    std::vector<float> logits(vocabulary);
    session.logits(first.data() + std::size_t(startIndex) * (first.size() / (prompt.size() + guessed)), logits.data());
    if (rules.noSpeech >= 0 && rules.noSpeech < rules.vocabulary)
        decode.noSpeechProbability = float(std::exp(double(logits[std::size_t(rules.noSpeech)]) - logSumExp(logits)));

    std::copy_n(rows.begin(), vocabulary, logits.begin());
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
    while (generated < maxTokens) {
        suppress(logits, rules.suppress);
        if (generated == 0)
            suppress(logits, rules.beginSuppress);
        if (rules.firstTimestamp >= 0 && rules.firstTimestamp < rules.vocabulary)
            std::fill(logits.begin() + rules.firstTimestamp, logits.end(), suppressed);
        const int token = best(logits);
        logProbabilities += double(logits[std::size_t(token)]) - logSumExp(logits);
        ++chosen;
        const bool kept = taken < guessed && token == draft[guessFrom + taken];
        if (taken < guessed && !kept) {
            session.rewind(guessPosition + int(taken));
            expected = guessFrom + taken + 1; // as if the token took the guessed one's place
            guessed = 0;
        }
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
        if (kept) {
            ++taken;
            ++decode.draftKept;
            expected = guessFrom + taken;
            std::copy_n(rows.begin() + std::ptrdiff_t(taken * vocabulary), vocabulary, logits.begin());
            continue;
        }
        // The draft picks up again after the token where it holds it near where it was
        // expected (a word said otherwise, one more or one less).
        std::size_t from = draft.size();
        for (const int offset : {0, 1, -1, 2, -2, 3}) {
            const std::ptrdiff_t at = std::ptrdiff_t(expected) + offset;
            if (at >= 0 && at < std::ptrdiff_t(draft.size()) && draft[std::size_t(at)] == token) {
                from = std::size_t(at) + 1;
                break;
            }
        }
        expected = from < draft.size() ? from : expected + 1;
        feed({&token, 1}, from);
        std::copy_n(rows.begin(), vocabulary, logits.begin());
    }
    decode.hitCap = generated >= maxTokens;
    decode.averageLogProbability = chosen > 0 ? float(logProbabilities / chosen) : 0.0f;
    return decode;
}

} // namespace tovik::whisper
