#pragma once

#include "app/dictionary_page/word_draft.h"
#include "ui/view/runtime.h"
#include "ui/view/view.h"

#include <QList>
#include <functional>
#include <optional>

namespace tovik {

// Why a draft cannot be saved: none when it can; the empty text when it cannot and no
// message is shown (an empty word or heard form); else the message under the fields.
std::optional<QString> wordProblem(const WordDraft& draft, const QList<DictionaryBook::Entry>& entries);

// The modal card that adds or edits a word or a fix. It edits the draft through the
// binding and hands the finished draft to onSave; the page stores and reports.
struct WordEditor {
    ui::Binding<WordDraft> draft;
    QList<DictionaryBook::Entry> entries;
    std::function<void(const WordDraft&)> onSave;
    ui::View body() const;
};

} // namespace tovik
