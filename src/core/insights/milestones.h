#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// One well-known text on the shelf of book milestones; its word count is its identity.
struct Milestone {
    qint64 words = 0;
    QString title;
    QString author;
    QString year;
    bool operator==(const Milestone&) const = default;
};

// The user's all-time word count measured against twelve well-known texts. Pure.
namespace Milestones {

// Ascending by words.
const QList<Milestone>& shelf();
// The highest book b with seen < b.words <= words; none when no book lies in between.
std::optional<Milestone> newlyPassed(qint64 words, qint64 seen);

} // namespace Milestones

} // namespace tovik
