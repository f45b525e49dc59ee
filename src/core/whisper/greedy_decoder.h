#pragma once

#include <functional>
#include <span>
#include <vector>

namespace tovik::whisper {

class DecoderSession;

// The reference's logit rules for a checkpoint.
struct LogitRules {
    int vocabulary = 0;
    int endOfText = -1;
    int noSpeech = -1;
    // Every id from here on is a timestamp; none is emitted (the engine gives no timestamps).
    int firstTimestamp = -1;
    std::vector<int> suppress;      // at every step
    std::vector<int> beginSuppress; // at the first step too (no space or end of text first)
};

struct GreedyDecode {
    std::vector<int> tokens; // the text tokens (ids below end of text)
    // The probability of <|nospeech|> at the start of transcript's position, before any rule.
    float noSpeechProbability = 0;
    // The mean log-probability of the tokens chosen (the end of text included), after the rules.
    float averageLogProbability = 0;
    // Whether the decode stopped at the cap rather than at end of text.
    bool hitCap = false;
    // The five highest logits after the prompt, as the decoder gives them.
    std::vector<int> firstTop;
    std::vector<float> firstTopLogits;
    // The draft's tokens the decode kept.
    int draftKept = 0;
};

// Greedy decoding after `prompt`, whose token at `startIndex` is <|startoftranscript|>, of at
// most `maxTokens` tokens; it stops early once `stopAfter` (when given) says so of the text
// tokens so far, as it is asked after each. `draft`: the text tokens an earlier decode of the
// same audio's beginning gave; those the decode would choose anyway are taken from one
// batched pass instead of a step each, so the tokens are the same as without it.
GreedyDecode decodeGreedy(DecoderSession& session, const LogitRules& rules, std::span<const int> prompt,
                          int startIndex, int maxTokens,
                          const std::function<bool(std::span<const int>)>& stopAfter = {},
                          std::span<const int> draft = {});

} // namespace tovik::whisper
