#pragma once

#include "app/insertion/inserter.h"
#include "app/insertion/selection_copy.h"

#include <QString>
#include <functional>
#include <optional>

// Whether command mode learns the selection with a synthetic copy, and what the copy's
// answer means.
namespace tovik::CommandSelection {

struct Decision {
    enum class Kind { rewrite, write, unsure };
    Kind kind = Kind::unsure;
    QString text; // rewrite: the selected text

    std::optional<QString> selection() const { return kind == Kind::rewrite ? std::optional(text) : std::nullopt; }
    bool operator==(const Decision&) const = default;
};

// Empty, or only white space, line breaks and invisible joiners.
bool blank(const QString& text);
bool shouldCopy(const std::optional<QString>& ax, Inserter::Target::Verdict field, const std::function<bool()>& webContent,
                bool terminal);
Decision decide(const std::optional<QString>& ax, const std::optional<Copy>& copy, bool copiesLine);
// Whether the user selected something else meanwhile: false without a current text; else
// whether the two differ, a blank or absent text counting as empty.
bool reselected(const std::optional<QString>& now, const std::optional<QString>& was);

} // namespace tovik::CommandSelection

namespace tovik::EditorCopy {

// Editors that copy the current line on Control-C without a selection.
bool copiesLineWithoutSelection(const std::optional<QString>& bundleID);
// A present flag; false for an empty text or more than one line; absent for exactly one
// line ending in a line break (a line copy and a selected line look alike).
std::optional<bool> isWholeLineCopy(const QString& text, std::optional<bool> fromEmptySelection);

} // namespace tovik::EditorCopy
