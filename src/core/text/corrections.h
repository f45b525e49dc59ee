#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/text/text_fitting.h"

// Notices the words a user changed by hand in a field shortly after a dictation was
// pasted into it. Pure: the pipeline reads the field and stores what comes back.
namespace tovik::Corrections {

struct Pair {
    QString heard;     // as inserted, case kept, end punctuation removed
    QString corrected; // as the user wrote it
    bool operator==(const Pair&) const = default;
};

QList<Pair> noticed(const QString& inserted, const QString& fieldNow, const TextRules::InsertionContext& context);

// The part of the field that now stands where the insertion went; lengths count
// user-perceived characters.
std::optional<QString> region(const QString& field, const std::optional<QString>& before,
                              const std::optional<QString>& after, qsizetype insertedLength);

QList<Pair> pairs(const QString& inserted, const QString& edited);

// The last row of the edit-distance table of x against y, y.size() + 1 entries.
std::vector<int> distances(const QStringList& x, const QStringList& y);

} // namespace tovik::Corrections
