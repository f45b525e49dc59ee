#pragma once

#include "app/dictionary_page/dictionary_scenario.h"
#include "app/dictionary_page/word_draft.h"
#include "app/library_pages/import_flow.h"
#include "core/text/dictionary_book.h"
#include "core/text/dictionary_import.h"
#include "core/text/dictionary_suggestions.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <optional>

namespace tovik {

class MainModel;

// The Dictionary page's state and every change it makes: the user's words, learned
// words and fix rules as rows, the tab, search, sort and selection, the word editor,
// the suggestions banner and the import. The main window owns one for as long as it
// lives; the page's view reads it and calls its operations. Every change is stored at
// once through the settings, where the next dictation reads it. Main thread only.
class DictionaryPageModel final : public QObject {
    Q_OBJECT
public:
    using Entry = DictionaryBook::Entry;
    using Suggestion = DictionarySuggestions::Suggestion;

    static const QStringList& tabs();

    DictionaryPageModel(MainModel& model, DictionaryScenario scenario = {});

    MainModel& main() const { return m_main; }
    const DictionaryScenario& scenario() const { return m_scenario; }
    // A new part of the render scenario: a pinned one puts the page in its state.
    void setScenario(DictionaryScenario scenario);

    // --- Rows ----------------------------------------------------------------------------
    QList<Entry> load() const;
    void reload();
    // Called after every change the page makes: reload, then new suggestions.
    void afterEdit();
    // Each time the page comes on screen: reload, and a pending request for a new fix.
    void appear();
    QList<Entry> shown() const;
    QString emptyLine() const;
    QString countLine() const;
    std::optional<QString> suggestLine() const;
    QStringList bannerWords() const;
    bool bannerShown() const;

    const QList<Entry>& entries() const { return m_entries; }
    const QString& tab() const { return m_tab; }
    void setTab(const QString& tab);
    const QSet<QString>& selected() const { return m_selected; }
    void toggle(const Entry& entry);
    bool searching() const { return m_searching; }
    void setSearching(bool on);
    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    bool alphabetical() const { return m_alphabetical; }
    void toggleAlphabetical();

    // --- Editing -------------------------------------------------------------------------
    const std::optional<WordDraft>& editor() const { return m_editor; }
    void setEditor(std::optional<WordDraft> draft);
    void addWord();
    void edit(const Entry& entry);
    void save(const WordDraft& draft);
    void remove(const QList<Entry>& entries);
    void removeSelected();

    // --- Banner --------------------------------------------------------------------------
    bool bannerClosed() const { return m_bannerClosed; }
    bool caughtUp() const { return m_caughtUp; }
    void addSuggestion(const Suggestion& suggestion);
    void closeBanner();

    // --- Import --------------------------------------------------------------------------
    bool importing() const { return m_import.importing(); }
    void setImporting(bool on) { m_import.setImporting(on); }
    void openImport() { m_import.open(); }
    int importStep() const { return m_import.step(); }
    const std::optional<DictionaryImport::Plan>& importPlan() const { return m_import.plan(); }
    const QString& importName() const { return m_import.name(); }
    const std::optional<QString>& importError() const { return m_import.error(); }
    // Reads, parses and plans the file off the main thread; the last file chosen wins.
    void load(const QString& path);
    void chooseAnother() { m_import.chooseAnother(); }
    void applyImport(const DictionaryImport::Plan& plan);
    QString reviewLine(const DictionaryImport::Plan& plan) const;

Q_SIGNALS:
    void changed();

private:
    void toast(const QString& text, bool removal = false);
    void announce() { Q_EMIT changed(); }

    MainModel& m_main;
    void pin();

    DictionaryScenario m_scenario;
    QList<Entry> m_entries;
    QList<QString> m_searchKeys; // each entry's word and fixes, folded for the search
    QString m_tab;
    QSet<QString> m_selected;
    bool m_searching = false;
    QString m_query;
    bool m_alphabetical = false;
    bool m_bannerClosed = false;
    bool m_caughtUp = false;
    QList<Suggestion> m_seenSuggestions;
    std::optional<WordDraft> m_editor;
    ImportFlow<DictionaryImport::Plan> m_import{QStringLiteral("words.csv"),
                                                QStringLiteral("No words in that file. One word or name per line, please."),
                                                [this] { announce(); }};
};

} // namespace tovik
