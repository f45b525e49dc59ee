#include "core/providers/openai_transcribe_words.h"

#include "core/text/unicode_text.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tovik::OpenAITranscribeAPI {

namespace {

bool isSpaceByte(char b)
{
    return b == 0x09 || b == 0x0A || b == 0x0D || b == 0x20;
}

// From the first byte that is not white space to one past the last.
std::pair<qsizetype, qsizetype> trimmedRange(const QByteArray& bytes)
{
    qsizetype first = 0;
    qsizetype last = bytes.size();
    while (first < last && isSpaceByte(bytes[first]))
        ++first;
    while (last > first && isSpaceByte(bytes[last - 1]))
        --last;
    if (first == last)
        return {bytes.size(), bytes.size()};
    return {first, last};
}

QByteArray tokenBytes(const TokenLogprob& token)
{
    if (token.bytes) {
        QByteArray bytes;
        bytes.reserve(token.bytes->size());
        for (const qint64 value : *token.bytes)
            bytes.append(char(quint8(value & 0xFF)));
        return bytes;
    }
    return token.token ? token.token->toUtf8() : QByteArray();
}

std::optional<double> confidence(const QList<TokenLogprob>& tokens, const QList<int>& owners, qsizetype begin,
                                 qsizetype end)
{
    std::set<int> used;
    for (qsizetype p = begin; p < end; ++p) {
        if (owners[p] >= 0)
            used.insert(owners[p]);
    }
    if (used.empty())
        return std::nullopt;
    double sum = 0;
    for (const int index : used) {
        if (!tokens[index].logprob)
            return std::nullopt;
        sum += *tokens[index].logprob;
    }
    const double value = std::exp(sum);
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

} // namespace

std::optional<QList<int>> tokenOwners(const QList<TokenLogprob>& tokens, const QByteArray& text)
{
    QByteArray joined;
    QList<int> owner;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QByteArray bytes = tokenBytes(tokens[i]);
        joined.append(bytes);
        owner.append(QList<int>(bytes.size(), int(i)));
    }
    const auto [a, b] = trimmedRange(text);
    const auto [c, d] = trimmedRange(joined);
    if (b - a != d - c || text.mid(a, b - a) != joined.mid(c, d - c))
        return std::nullopt;
    QList<int> owners(text.size(), -1);
    for (qsizetype p = a; p < b; ++p)
        owners[p] = owner[c + (p - a)];
    return owners;
}

QList<TranscriptWord> words(const QString& text, const std::optional<QList<TokenLogprob>>& logprobs)
{
    const QByteArray bytes = text.toUtf8();
    std::optional<QList<int>> owners;
    if (logprobs && !logprobs->isEmpty())
        owners = tokenOwners(*logprobs, bytes);
    QList<TranscriptWord> out;
    qsizetype p = 0;
    while (p < bytes.size()) {
        if (isSpaceByte(bytes[p])) {
            ++p;
            continue;
        }
        const qsizetype begin = p;
        while (p < bytes.size() && !isSpaceByte(bytes[p]))
            ++p;
        const QString punctuated = QString::fromUtf8(bytes.mid(begin, p - begin));
        const QString word =
            unicode::lower(unicode::trimmed(unicode::trimmedWhiteSpace(punctuated), unicode::isPunctuation));
        if (word.isEmpty())
            continue;
        const auto wordConfidence = owners ? confidence(*logprobs, *owners, begin, p) : std::nullopt;
        out.append(TranscriptWord{word, punctuated, 0, 0, wordConfidence, std::nullopt});
    }
    return out;
}

} // namespace tovik::OpenAITranscribeAPI
