#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// A well-known text whose length in words the user's all-time words are measured against.
struct Milestone {
    qint64 words = 0; // also its identity
    QString title;
    QString author;
    QString year;

    qint64 id() const { return words; }
    bool operator==(const Milestone&) const = default;
};

namespace Milestones {

// Twelve books, shortest first.
const QList<Milestone>& shelf();
// Every book of at most `words` words, shortest first.
QList<Milestone> passed(qint64 words);
// The first book longer than `words`; none once the shelf is passed.
std::optional<Milestone> next(qint64 words);
// The longest book passed by growing from `seen` to `words`.
std::optional<Milestone> newlyPassed(qint64 words, qint64 seen);
// The way from the last passed book to the next, 0...1; 1 past the last book.
double progress(qint64 words);

} // namespace Milestones

} // namespace tovik
