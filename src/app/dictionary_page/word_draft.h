#pragma once

#include "core/text/dictionary_book.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace tovik {

// The word being added or edited on the Dictionary page: a fresh id for every draft,
// the entry it edits (none for a new word), the word and heard form exactly as typed.
struct WordDraft {
    QUuid id = QUuid::createUuid();
    std::optional<DictionaryBook::Entry> original;
    QString word;
    bool fix = false;
    QString heard;

    bool operator==(const WordDraft&) const = default;
};

} // namespace tovik
