#pragma once

#include "app/library_pages/import_file.h"
#include "app/library_pages/import_flow.h"
#include "app/snippets_page/snippets_scenario.h"
#include "core/text/snippet.h"
#include "core/text/snippet_import.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace tovik {

class MainModel;

// The Snippets page's state and every change it makes: the stored snippets, the tab,
// search, sort and selection, the snippet editor, the banner and the import. Owned by
// the main window; every change is stored at once in the settings, where the next
// dictation reads it. Main thread only.
class SnippetsPageModel final : public QObject {
    Q_OBJECT
public:
    static const QStringList& tabs();
    // A new snippet as the editor opens on it: fresh id, empty, made now, never used.
    static Snippet fresh();

    SnippetsPageModel(MainModel& model, SnippetsScenario scenario = {});

    const SnippetsScenario& scenario() const { return m_scenario; }
    // A new part of the render scenario: a pinned one puts the page in its state.
    void setScenario(SnippetsScenario scenario);

    void reload();
    void appear();
    QList<Snippet> shown() const;
    QString emptyLine() const;
    // The banner's two examples: the first two snippets, else the built-in pair.
    std::vector<std::pair<QString, QString>> bannerExamples() const;

    const QList<Snippet>& snippets() const { return m_snippets; }
    const QString& tab() const { return m_tab; }
    void setTab(const QString& tab);
    const QSet<QUuid>& selected() const { return m_selected; }
    void toggle(const Snippet& snippet);
    bool searching() const { return m_searching; }
    void setSearching(bool on);
    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    bool alphabetical() const { return m_alphabetical; }
    void toggleAlphabetical();

    const std::optional<Snippet>& editing() const { return m_editing; }
    void setEditing(std::optional<Snippet> snippet);
    void save(const Snippet& snippet);
    void remove(const QList<Snippet>& items);
    void removeSelected();

    bool bannerClosed() const { return m_bannerClosed; }
    void closeBanner();

    bool importing() const { return m_import.importing(); }
    void setImporting(bool on) { m_import.setImporting(on); }
    void openImport() { m_import.open(); }
    int importStep() const { return m_import.step(); }
    const std::optional<SnippetImport::Plan>& importPlan() const { return m_import.plan(); }
    const QString& importName() const { return m_import.name(); }
    const std::optional<QString>& importError() const { return m_import.error(); }
    // Reads, parses and plans the file off the main thread; the last file chosen wins.
    void load(const QString& path);
    void chooseAnother() { m_import.chooseAnother(); }
    void applyImport(const SnippetImport::Plan& plan);
    QString reviewLine(const SnippetImport::Plan& plan) const;

Q_SIGNALS:
    void changed();

private:
    void store(const QList<Snippet>& snippets);
    void announce() { Q_EMIT changed(); }

    MainModel& m_main;
    void pin();

    SnippetsScenario m_scenario;
    QList<Snippet> m_snippets;
    QString m_tab;
    QSet<QUuid> m_selected;
    bool m_searching = false;
    QString m_query;
    bool m_alphabetical = false;
    bool m_bannerClosed = false;
    std::optional<Snippet> m_editing;
    ImportFlow<SnippetImport::Plan> m_import{QStringLiteral("snippets.csv"),
                                             QStringLiteral("No snippets in that file: what you say, a comma, what Tovik types."),
                                             [this] { announce(); }};
};

// The stored list after an import: the plan's snippets in front of what is stored now,
// leaving out those whose cue is stored by now and those over the cap.
QList<Snippet> snippetsAfterImport(const SnippetImport::Plan& plan, const QList<Snippet>& stored);

} // namespace tovik
