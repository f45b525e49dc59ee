#pragma once

#include "app/library_pages/import_flow.h"
#include "app/library_pages/library_page_state.h"
#include "app/library_pages/library_texts.h"

#include <QCollator>
#include <QList>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace tovik {

// The names a library page's configuration gives: where its banner's "closed" flag is
// stored, the name an import shows before a file is read, the import's line for a file with
// no entries, and the entries' name in "Removed 3 words".
struct LibraryWords {
    QString bannerKey;
    QString importName;
    QString importEmptyLine;
    QString plural;
};

// A library page's model: its stored entries as rows and all the page does with them
// whatever they are (the tab, search, order and selection, the editor's draft, removing,
// the banner closed for good, the import of a file), over a configuration that says what
// an entry is. The Dictionary and Snippets pages are its two configurations; each page's
// model adds what its page alone does (saving a draft, applying an import, its lines).
//
// A configuration `C` gives:
//   Entry, Key (an entry's identity, as the selection holds it), Draft (what the editor
//   edits), Plan (an import's plan) and Scenario (the page's part of the render scenario);
//   tabs() (the first is where the page opens), words() (its LibraryWords), request (the
//   window's request that opens the editor) and requested() (the draft it opens), stored()
//   (the entries as stored now), key(), name() (what names an entry in a message and orders
//   A to Z), searchText() (what a search looks in: the entry's texts joined by line breaks,
//   which the one-line search field never holds, so no match runs across two), inTab(),
//   tabOrder() (the order a tab puts its rows in, or none for the page's own), draftFor()
//   (the draft of a stored entry) and planner() (what a file's bytes become, against what is
//   stored now).
//
// A pinned scenario puts the page in its state and stores nothing. Main thread only.
template <class C>
class LibraryPageModel : public LibraryPageState {
public:
    using Entry = typename C::Entry;
    using Key = typename C::Key;
    using Draft = typename C::Draft;
    using Plan = typename C::Plan;
    using Scenario = typename C::Scenario;

    static const QStringList& tabs() { return C::tabs(); }

    const Scenario& scenario() const { return m_scenario; }
    // A new part of the render scenario: a pinned one puts the page in its state.
    void setScenario(Scenario scenario)
    {
        if (scenario == m_scenario)
            return;
        m_scenario = std::move(scenario);
        if (m_scenario.pinned)
            pin();
        reload();
    }

    // --- Rows ----------------------------------------------------------------------------
    void reload() { take(C::stored()); }
    // Each time the page comes on screen: reload, and a pending request for the editor.
    void appear()
    {
        reload();
        if (takeRequest(C::request))
            setEditor(C::requested());
    }
    QList<Entry> shown() const
    {
        const QString q = LibraryTexts::trimmedQuery(m_query);
        const QString key = q.isEmpty() ? QString() : LibraryTexts::searchKey(q);
        QList<Entry> rows;
        rows.reserve(m_entries.size());
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            const Entry& entry = m_entries.at(i);
            if (!C::inTab(m_tab, entry) || !(key.isEmpty() || m_searchKeys.at(i).contains(key)))
                continue;
            rows.append(entry);
        }
        if (const auto order = C::tabOrder(m_tab)) {
            std::stable_sort(rows.begin(), rows.end(), order);
        } else if (m_alphabetical) {
            QCollator collator;
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            std::stable_sort(rows.begin(), rows.end(), [&collator](const Entry& a, const Entry& b) {
                return collator.compare(C::name(a), C::name(b)) < 0;
            });
        }
        return rows;
    }

    const QList<Entry>& entries() const { return m_entries; }
    void setTab(const QString& tab)
    {
        m_tab = tab;
        m_selected.clear();
        announce();
    }
    const QSet<Key>& selected() const { return m_selected; }
    void toggle(const Entry& entry)
    {
        const Key key = C::key(entry);
        if (!m_selected.remove(key))
            m_selected.insert(key);
        announce();
    }

    // --- Editing -------------------------------------------------------------------------
    const std::optional<Draft>& editor() const { return m_editor; }
    void setEditor(std::optional<Draft> draft)
    {
        m_editor = std::move(draft);
        announce();
    }
    void edit(const Entry& entry) { setEditor(C::draftFor(entry)); }
    virtual void remove(const QList<Entry>& entries) = 0;
    void removeSelected()
    {
        QList<Entry> chosen;
        for (const Entry& entry : m_entries)
            if (m_selected.contains(C::key(entry)))
                chosen.append(entry);
        remove(chosen);
    }

    // --- Banner --------------------------------------------------------------------------
    void closeBanner()
    {
        m_bannerClosed = true;
        // A render's or a test tool's preset never decides what the user sees next time.
        if (!m_scenario.pinned) {
            storeBannerClosed(C::words().bannerKey);
            bannerClosedForGood();
        }
        announce();
    }

    // --- Import --------------------------------------------------------------------------
    bool importing() const { return m_import.importing(); }
    void setImporting(bool on) { m_import.setImporting(on); }
    void openImport() { m_import.open(); }
    int importStep() const { return m_import.step(); }
    const std::optional<Plan>& importPlan() const { return m_import.plan(); }
    const QString& importName() const { return m_import.name(); }
    const std::optional<QString>& importError() const { return m_import.error(); }
    // Reads, parses and plans the file off the main thread; the last file chosen wins.
    void load(const QString& path) { m_import.load(path, C::planner()); }
    void chooseAnother() { m_import.chooseAnother(); }

protected:
    LibraryPageModel(MainModel& main, Scenario scenario)
        : LibraryPageState(main, C::tabs().first()), m_scenario(std::move(scenario))
    {
        if (m_scenario.pinned)
            pin();
        else
            m_bannerClosed = storedBannerClosed(C::words().bannerKey);
        reload();
    }

    // The banner was closed by the user, not by a preset.
    virtual void bannerClosedForGood() {}

    bool pinned() const { return m_scenario.pinned; }
    // The rows are these entries now: their search texts follow, and the selection keeps
    // only what is still there.
    void take(QList<Entry> entries)
    {
        m_entries = std::move(entries);
        m_searchKeys.clear();
        m_searchKeys.reserve(m_entries.size());
        QSet<Key> keys;
        for (const Entry& entry : m_entries) {
            m_searchKeys.append(LibraryTexts::searchKey(C::searchText(entry)));
            keys.insert(C::key(entry));
        }
        m_selected.intersect(keys);
        announce();
    }
    void toastRemoved(const QList<Entry>& entries)
    {
        const QString text = entries.size() == 1 ? QStringLiteral("Removed ") + LibraryTexts::quoted(C::name(entries.first()))
                                                 : QStringLiteral("Removed %1 ").arg(entries.size()) + C::words().plural;
        toast(text, design::SVGIcon::trash());
    }

    QSet<Key> m_selected;
    ImportFlow<Plan> m_import{C::words().importName, C::words().importEmptyLine, [this] { announce(); }};

private:
    void pin()
    {
        const Scenario& s = m_scenario;
        m_tab = s.tab;
        m_selected = s.selected;
        m_bannerClosed = s.bannerClosed;
        m_editor = s.editor;
        std::optional<QString> error;
        // Only some pages' scenarios pin the search, the order or an import's error.
        if constexpr (requires { s.search; s.alphabetical; }) {
            m_searching = s.search.has_value();
            m_query = s.search.value_or(QString());
            m_alphabetical = s.alphabetical;
        }
        if constexpr (requires { s.importError; })
            error = s.importError;
        m_import.preset(s.importStep, s.importPlan, error);
    }

    Scenario m_scenario;
    QList<Entry> m_entries;
    QStringList m_searchKeys; // each entry's search text, folded, in the entries' order
    std::optional<Draft> m_editor;
};

} // namespace tovik
