#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::TextRules {

// The text of the field around the insertion point. An empty side means the cursor is
// known to be at that edge; an absent side means nothing is known.
struct InsertionContext {
    std::optional<QString> before;
    std::optional<QString> after;

    static InsertionContext unknown() { return {}; }
    bool operator==(const InsertionContext&) const = default;
};

// Lower-case words that keep their capital in the middle of a sentence.
const QSet<QString>& alwaysCapitalized();

bool isSentenceStart(const InsertionContext& context);

// Adapts a finished text to the insertion point: the case of its first character
// (only when `adjustCase`) and one joining space on either side where a typist would add one.
QString fit(const QString& text, const InsertionContext& context, const QStringList& dictionary,
            bool adjustCase);

} // namespace tovik::TextRules
