#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The one word normaliser and aligner: the speculation key, correction noticing, the
// history's heard-versus-written view and the insights all agree on word boundaries.
namespace tovik::WER {

// One step of an alignment. `word` is the reference word of match, substitute and
// remove, and the hypothesis word of insert; `hyp` is set for substitute only.
struct Op {
    enum class Kind { match, substitute, remove, insert };
    Kind kind = Kind::match;
    QString word;
    QString hyp;

    static Op matched(QString w) { return {Kind::match, std::move(w), {}}; }
    static Op substituted(QString ref, QString hyp) { return {Kind::substitute, std::move(ref), std::move(hyp)}; }
    static Op removed(QString w) { return {Kind::remove, std::move(w), {}}; }
    static Op inserted(QString w) { return {Kind::insert, std::move(w), {}}; }
    bool operator==(const Op&) const = default;
};

struct Result {
    QStringList reference;
    QStringList hypothesis;
    QList<Op> ops; // first words first

    qint64 substitutions() const;
    qint64 deletions() const;
    qint64 insertions() const;
    qint64 errors() const;
    // errors / reference words; 0 or 1 for an empty reference.
    double rate() const;
    bool operator==(const Result&) const = default;
};

QStringList normalize(const QString& text, bool dropFillers);
Result align(const QStringList& reference, const QStringList& hypothesis);
Result compute(const QString& reference, const QString& hypothesis, bool dropFillers);

} // namespace tovik::WER

namespace tovik::Stats {

// Linear interpolation between the closest ranks; absent for no values. p is clamped to 0...100.
std::optional<double> percentile(const QList<double>& values, double p);

} // namespace tovik::Stats
