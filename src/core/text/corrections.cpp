#include "core/text/corrections.h"

#include <QHash>
#include <algorithm>

#include "core/text/unicode_text.h"
#include "core/text/word_error_rate.h"

namespace tovik::Corrections {

namespace {

constexpr qsizetype anchorLength = 40;
constexpr qsizetype minBeforeAnchor = 8;
constexpr qsizetype minAfterAnchor = 4;
constexpr qsizetype margin = 60;

QStringList characters(const QString& word)
{
    const auto bounds = unicode::graphemeBoundaries(word);
    QStringList out;
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i)
        out.append(word.sliced(bounds.at(i), bounds.at(i + 1) - bounds.at(i)));
    return out;
}

// The index of the first grapheme boundary at or after a UTF-16 offset.
qsizetype boundaryIndexAt(const QList<qsizetype>& bounds, qsizetype offset)
{
    return std::lower_bound(bounds.begin(), bounds.end(), offset) - bounds.begin();
}

// Each normalised word mapped to its first written form in the text.
QHash<QString, QString> asWritten(const QString& text)
{
    QHash<QString, QString> map;
    for (const auto& piece : unicode::splitWhere(text, unicode::isWhiteSpace)) {
        const auto words = WER::normalize(piece, false);
        if (words.size() != 1 || map.contains(words.first()))
            continue;
        map.insert(words.first(), unicode::trimmed(piece, unicode::isPunctuation).toString());
    }
    return map;
}

} // namespace

std::vector<int> distances(const QStringList& x, const QStringList& y)
{
    const auto m = y.size();
    std::vector<int> previous(size_t(m + 1));
    for (qsizetype j = 0; j <= m; ++j)
        previous[size_t(j)] = int(j);
    std::vector<int> row(size_t(m + 1));
    for (qsizetype i = 1; i <= x.size(); ++i) {
        row[0] = int(i);
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = x.at(i - 1) == y.at(j - 1) ? 0 : 1;
            row[size_t(j)] = std::min({previous[size_t(j - 1)] + cost, row[size_t(j - 1)] + 1, previous[size_t(j)] + 1});
        }
        std::swap(previous, row);
    }
    return previous;
}

std::optional<QString> region(const QString& field, const std::optional<QString>& before,
                              const std::optional<QString>& after, qsizetype insertedLength)
{
    if (!before)
        return std::nullopt;
    const auto bounds = unicode::graphemeBoundaries(field);
    const qsizetype total = bounds.size() - 1;
    qsizetype start = 0; // in user-perceived characters
    if (field.startsWith(*before)) {
        start = std::min(unicode::graphemeCount(*before), total);
    } else {
        const auto beforeBounds = unicode::graphemeBoundaries(*before);
        const qsizetype beforeCount = beforeBounds.size() - 1;
        const QString anchor = before->sliced(beforeBounds.at(std::max<qsizetype>(0, beforeCount - anchorLength)));
        if (unicode::graphemeCount(unicode::trimmedWhiteSpace(anchor)) < minBeforeAnchor)
            return std::nullopt;
        const auto first = field.indexOf(anchor);
        if (first < 0 || field.lastIndexOf(anchor) != first)
            return std::nullopt;
        start = boundaryIndexAt(bounds, first + anchor.size());
    }
    qsizetype end = std::min(start + insertedLength + margin, total);
    if (after) {
        const QString anchor = unicode::graphemePrefix(*after, anchorLength).toString();
        if (unicode::graphemeCount(unicode::trimmedWhiteSpace(anchor)) >= minAfterAnchor) {
            const auto found = field.indexOf(anchor, bounds.at(start));
            if (found >= 0) {
                const qsizetype at = boundaryIndexAt(bounds, found);
                if (at < end)
                    end = at;
            }
        }
    }
    return field.sliced(bounds.at(start), bounds.at(end) - bounds.at(start));
}

QList<Pair> pairs(const QString& inserted, const QString& edited)
{
    const QStringList a = WER::normalize(inserted, false);
    const QStringList b = WER::normalize(edited, false);
    if (a.isEmpty() || b.isEmpty())
        return {};
    // Words after the corrected passage (typed later, or the rest of the field) are cut
    // at the prefix of the edited words that lies closest to the inserted ones.
    const auto row = distances(a, b);
    const int best = *std::min_element(row.begin(), row.end());
    qsizetype cut = 0;
    for (qsizetype j = 0; j < qsizetype(row.size()); ++j)
        if (row[size_t(j)] == best)
            cut = j;
    if (cut == 0)
        return {};
    const auto alignment = WER::align(a, b.first(cut));
    if (double(a.size()) * 0.5 < double(alignment.substitutions() + alignment.deletions()))
        return {};

    const auto heardForms = asWritten(inserted);
    const auto correctedForms = asWritten(edited);
    QList<Pair> found;
    for (const auto& op : alignment.ops) {
        if (op.kind != WER::Op::Kind::substitute)
            continue;
        const QStringList ref = characters(op.word);
        const QStringList hyp = characters(op.hyp);
        if (ref.size() < 3 || hyp.size() < 3)
            continue;
        const int d = distances(ref, hyp).back();
        const bool close = ref.size() == 3 ? d <= 2 : d <= ref.size() / 2;
        if (close)
            found.append(Pair{heardForms.value(op.word, op.word), correctedForms.value(op.hyp, op.hyp)});
    }
    return found;
}

QList<Pair> noticed(const QString& inserted, const QString& fieldNow, const TextRules::InsertionContext& context)
{
    const QString trimmed = unicode::trimmedWhiteSpace(inserted);
    if (trimmed.isEmpty() || fieldNow.contains(trimmed))
        return {};
    const auto now = region(fieldNow, context.before, context.after, unicode::graphemeCount(trimmed));
    if (!now)
        return {};
    return pairs(trimmed, *now);
}

} // namespace tovik::Corrections
