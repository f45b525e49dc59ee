#pragma once

#include "core/text/snippet.h"
#include "core/text/snippet_import.h"

#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

namespace tovik {

// What a render pins on the Snippets page, the page's part of the render scenario. The
// default is the live page; a pinned page starts in the state below and stores nothing.
struct SnippetsScenario {
    bool pinned = false;
    QString tab = QStringLiteral("All");
    QSet<QUuid> selected;
    std::optional<QString> example;
    bool bannerClosed = false;
    std::optional<Snippet> editor;
    std::optional<int> importStep;
    std::optional<SnippetImport::Plan> importPlan;
    bool operator==(const SnippetsScenario&) const = default;
};

} // namespace tovik
