#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/text/fix_rule.h"
#include "core/text/snippet.h"

// Spoken cues and their texts: a whole utterance that is a cue, and cues inside a
// finished dictation expanded to their texts.
namespace tovik::Snippets {

// The words of a text, lower-cased, joined by single spaces. Anything but letters,
// marks, numbers and the ASCII apostrophe separates words.
QString normalize(const QString& text);

// The first snippet whose trigger is the whole text.
std::optional<Snippet> wholeMatch(const QString& text, const QList<Snippet>& snippets);

struct Expansion {
    QString text;
    QList<Snippet> used;
    bool operator==(const Expansion&) const = default;
};

// Every trigger in the text replaced by its snippet's text, longest trigger first.
Expansion expand(const QString& text, const QList<Snippet>& snippets);
// The same with each trigger first passed through the fix rules, so it is looked for in
// the form the rules gave it in the text; the used list holds the snippets as passed in.
Expansion expand(const QString& text, const QList<Snippet>& snippets, const QList<FixRule>& afterFixes);

} // namespace tovik::Snippets
