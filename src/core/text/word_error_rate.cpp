#include "core/text/word_error_rate.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/text/text_rules.h"
#include "core/text/unicode_text.h"

namespace tovik::WER {

namespace {

bool keeps(char32_t c)
{
    return unicode::isLetter(c) || unicode::isMark(c) || unicode::isDecimalDigit(c) || c == U'\''
        || c == U'-' || c == U'@' || c == U'.';
}

bool trimmedFromWordEnds(char32_t c)
{
    return c == U'\'' || c == U'.' || c == U'-';
}

template <Op::Kind K>
qint64 count(const QList<Op>& ops)
{
    return std::count_if(ops.begin(), ops.end(), [](const Op& op) { return op.kind == K; });
}

} // namespace

qint64 Result::substitutions() const { return count<Op::Kind::substitute>(ops); }
qint64 Result::deletions() const { return count<Op::Kind::remove>(ops); }
qint64 Result::insertions() const { return count<Op::Kind::insert>(ops); }
qint64 Result::errors() const { return substitutions() + deletions() + insertions(); }

double Result::rate() const
{
    if (reference.isEmpty())
        return hypothesis.isEmpty() ? 0.0 : 1.0;
    return double(errors()) / double(reference.size());
}

QStringList normalize(const QString& text, bool dropFillers)
{
    QString lowered = unicode::lower(text);
    lowered.replace(u'\u2019', u'\'');
    const auto pieces = unicode::splitWhere(lowered, [](char32_t c) { return !keeps(c); });
    QStringList words;
    words.reserve(pieces.size());
    for (const auto& piece : pieces) {
        const auto word = unicode::trimmed(piece, trimmedFromWordEnds);
        if (word.isEmpty())
            continue;
        if (dropFillers && TextRules::unambiguousFillers().contains(word.toString()))
            continue;
        words.append(word.toString());
    }
    return words;
}

Result align(const QStringList& reference, const QStringList& hypothesis)
{
    const auto n = reference.size();
    const auto m = hypothesis.size();
    // Canonically equivalent spellings are the same word.
    QStringList ref;
    QStringList hyp;
    for (const auto& w : reference)
        ref.append(w.normalized(QString::NormalizationForm_C));
    for (const auto& w : hypothesis)
        hyp.append(w.normalized(QString::NormalizationForm_C));

    std::vector<int> d(size_t((n + 1) * (m + 1)));
    const auto at = [&](qsizetype i, qsizetype j) -> int& { return d[size_t(i * (m + 1) + j)]; };
    for (qsizetype i = 0; i <= n; ++i)
        at(i, 0) = int(i);
    for (qsizetype j = 0; j <= m; ++j)
        at(0, j) = int(j);
    for (qsizetype i = 1; i <= n; ++i)
        for (qsizetype j = 1; j <= m; ++j) {
            const int c = ref.at(i - 1) == hyp.at(j - 1) ? 0 : 1;
            at(i, j) = std::min({at(i - 1, j - 1) + c, at(i, j - 1) + 1, at(i - 1, j) + 1});
        }

    QList<Op> ops;
    qsizetype i = n;
    qsizetype j = m;
    while (i >= 1) {
        const int c = j >= 1 && ref.at(i - 1) == hyp.at(j - 1) ? 0 : 1;
        if (j >= 1 && at(i, j) == at(i - 1, j - 1) + c) {
            ops.append(c == 0 ? Op::matched(reference.at(i - 1))
                              : Op::substituted(reference.at(i - 1), hypothesis.at(j - 1)));
            --i;
            --j;
        } else if (at(i, j) == at(i - 1, j) + 1) {
            ops.append(Op::removed(reference.at(i - 1)));
            --i;
        } else {
            ops.append(Op::inserted(hypothesis.at(j - 1)));
            --j;
        }
    }
    for (; j >= 1; --j)
        ops.append(Op::inserted(hypothesis.at(j - 1)));
    std::reverse(ops.begin(), ops.end());
    return Result{reference, hypothesis, ops};
}

Result compute(const QString& reference, const QString& hypothesis, bool dropFillers)
{
    return align(normalize(reference, dropFillers), normalize(hypothesis, dropFillers));
}

} // namespace tovik::WER

namespace tovik::Stats {

std::optional<double> percentile(const QList<double>& values, double p)
{
    if (values.isEmpty())
        return std::nullopt;
    if (std::isnan(p))
        return std::nullopt;
    p = std::clamp(p, 0.0, 100.0);
    QList<double> sorted = values;
    std::stable_sort(sorted.begin(), sorted.end());
    const double rank = p / 100.0 * double(sorted.size() - 1);
    const auto lo = qsizetype(std::floor(rank));
    const auto hi = qsizetype(std::ceil(rank));
    return sorted.at(lo) + (rank - double(lo)) * (sorted.at(hi) - sorted.at(lo));
}

} // namespace tovik::Stats
