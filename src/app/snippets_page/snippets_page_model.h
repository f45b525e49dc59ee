#pragma once

#include "app/library_pages/library_page_model.h"
#include "app/snippets_page/snippets_scenario.h"
#include "core/text/snippet.h"
#include "core/text/snippet_import.h"

#include <QList>
#include <QStringList>
#include <QUuid>
#include <utility>
#include <vector>

namespace tovik {

class MainModel;

// The library page configuration of Snippets: the stored snippets, keyed by their id; the
// editor edits a snippet itself.
struct SnippetsLibrary {
    using Entry = Snippet;
    using Key = QUuid;
    using Draft = Snippet;
    using Plan = SnippetImport::Plan;
    using Scenario = SnippetsScenario;
    using Order = bool (*)(const Entry&, const Entry&);

    static constexpr LibraryRequest request = LibraryRequest::snippet;

    static const QStringList& tabs();
    static const LibraryWords& words();
    // A new snippet as the editor opens on it: fresh id, empty, made now, never used.
    static Snippet requested();
    static QList<Snippet> stored();
    static Key key(const Snippet& snippet) { return snippet.id; }
    static QString name(const Snippet& snippet) { return snippet.trigger; }
    // The cue and the text.
    static QString searchText(const Snippet& snippet) { return snippet.trigger + u'\n' + snippet.text; }
    static bool inTab(const QString&, const Snippet&) { return true; }
    // "Most used" puts the most used first, the newer first among equals.
    static Order tabOrder(const QString& tab);
    static Snippet draftFor(const Snippet& snippet) { return snippet; }
    static ImportFlow<Plan>::Planner planner();
};

// The Snippets page's model: the library page over the snippets, with what only this page
// does (the editor's save, the banner's examples, the import's apply and line). Owned by
// the main window; every change is stored at once in the settings, where the next
// dictation reads it. Main thread only.
class SnippetsPageModel final : public LibraryPageModel<SnippetsLibrary> {
public:
    static Snippet fresh() { return SnippetsLibrary::requested(); }

    SnippetsPageModel(MainModel& model, SnippetsScenario scenario = {});

    QString emptyLine() const;
    // The banner's two examples: the first two snippets, else the built-in pair.
    std::vector<std::pair<QString, QString>> bannerExamples() const;

    void save(const Snippet& snippet);
    void remove(const QList<Snippet>& items) override;

    void applyImport(const SnippetImport::Plan& plan);
    QString reviewLine(const SnippetImport::Plan& plan) const;

private:
    // The list as it stands now; a pinned page keeps it in memory alone.
    void store(const QList<Snippet>& snippets);
};

// The stored list after an import: the plan's snippets in front of what is stored now,
// leaving out those whose cue is stored by now and those over the cap.
QList<Snippet> snippetsAfterImport(const SnippetImport::Plan& plan, const QList<Snippet>& stored);

} // namespace tovik
