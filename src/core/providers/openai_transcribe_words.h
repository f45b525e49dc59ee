#pragma once

#include "core/providers/transcript.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The words of an OpenAI transcript with their confidences from the token log-probabilities.
namespace tovik::OpenAITranscribeAPI {

// One token of a transcript and its log-probability; every field may be absent on the wire.
struct TokenLogprob {
    std::optional<QString> token;
    std::optional<QList<qint64>> bytes; // the token's UTF-8 bytes
    std::optional<double> logprob;

    bool operator==(const TokenLogprob&) const = default;
};

// For each byte of the text, the index of the token that produced it (-1 for white space at
// the ends); none when the tokens do not spell the text apart from white space at the ends.
std::optional<QList<int>> tokenOwners(const QList<TokenLogprob>& tokens, const QByteArray& text);

// The runs of non-space bytes as untimed words; each word's confidence is the product of
// the probabilities of the tokens that made it, when all of them have one.
QList<TranscriptWord> words(const QString& text, const std::optional<QList<TokenLogprob>>& logprobs);

} // namespace tovik::OpenAITranscribeAPI
