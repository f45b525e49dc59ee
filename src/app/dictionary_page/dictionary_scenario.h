#pragma once

#include "app/dictionary_page/word_draft.h"
#include "core/text/dictionary_import.h"

#include <QSet>
#include <QString>
#include <optional>

namespace tovik {

// What a render pins on the Dictionary page, the page's part of the render scenario. The
// default is the live page; a pinned page starts in the state below and stores nothing.
struct DictionaryScenario {
    bool pinned = false;
    QString tab = QStringLiteral("All");
    QSet<QString> selected;
    std::optional<QString> search;
    bool alphabetical = false;
    bool bannerClosed = false;
    std::optional<WordDraft> editor;
    std::optional<int> importStep;
    std::optional<DictionaryImport::Plan> importPlan;
    std::optional<QString> importError;
    bool operator==(const DictionaryScenario&) const = default;
};

} // namespace tovik
