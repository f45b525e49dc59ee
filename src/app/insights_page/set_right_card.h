#pragma once

#include "core/insights/deep_statistics.h"
#include "ui/view/view.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace tovik {

class MainModel;

// Words cleanup wrote differently from what was heard, each with "Fix it" (a fix rule)
// and "Add to Dictionary"; the only card that writes settings.
namespace SetRightCard {

// What one click did: whether it stored anything, and the toast that says so or why not.
struct Outcome {
    bool stored = false;
    std::optional<QString> message;
    bool operator==(const Outcome&) const = default;
};
// A fix rule from `heard` to `wrote`, and `wrote` into the Dictionary; the reason when the
// rules or the Dictionary are full or the rule could not work.
Outcome fix(const QString& heard, const QString& wrote);
Outcome add(const QString& wrote);

// A rule from this heard form to this written form exists (keys compared normalised).
bool ruled(const InsightsSetRight& row);
// The written word is in the Dictionary, ignoring case.
bool inDictionary(const InsightsSetRight& row);

// The rows counted more than twice, at most four.
QList<InsightsSetRight> rows(const InsightsDeep& d);
ui::View view(MainModel& model, const QList<InsightsSetRight>& rows);

} // namespace SetRightCard

// The small text button of the set-right rows.
ui::View SmallButton(const QString& title, bool enabled, std::function<void()> action);

} // namespace tovik
