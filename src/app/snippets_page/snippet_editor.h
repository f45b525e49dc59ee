#pragma once

#include "core/text/snippet.h"
#include "ui/view/runtime.h"
#include "ui/view/view.h"

#include <QList>
#include <functional>

namespace tovik {

// Whether a cue is another snippet's already (compared as spoken: case, spacing and
// punctuation aside), and whether the snippet can be saved.
bool snippetCueTaken(const QString& cue, const QList<Snippet>& others);
bool snippetValid(const Snippet& snippet, const QList<Snippet>& others);
// What the editor hands on: the cue trimmed, the text as typed.
Snippet snippetToSave(const Snippet& snippet);

// The modal card that adds or edits one snippet: its cue and the text it stands for,
// cut at 4,000 characters.
struct SnippetEditor {
    ui::Binding<Snippet> snippet;
    QList<Snippet> others;
    bool isNew = false;
    std::function<void(const Snippet&)> onSave;
    ui::View body() const;
};

} // namespace tovik
