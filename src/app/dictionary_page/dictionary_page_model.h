#pragma once

#include "app/dictionary_page/dictionary_scenario.h"
#include "app/dictionary_page/word_draft.h"
#include "app/library_pages/library_page_model.h"
#include "core/text/dictionary_book.h"
#include "core/text/dictionary_import.h"
#include "core/text/dictionary_suggestions.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace tovik {

class MainModel;

// The library page configuration of the Dictionary: the user's words, learned words and
// fix rules as one entry a word, keyed by the word in lower case.
struct DictionaryLibrary {
    using Entry = DictionaryBook::Entry;
    using Key = QString;
    using Draft = WordDraft;
    using Plan = DictionaryImport::Plan;
    using Scenario = DictionaryScenario;
    using Order = bool (*)(const Entry&, const Entry&);

    static constexpr LibraryRequest request = LibraryRequest::fixWord;

    static const QStringList& tabs();
    static const LibraryWords& words();
    static WordDraft requested();
    static QList<Entry> stored();
    static Key key(const Entry& entry);
    static QString name(const Entry& entry) { return entry.word; }
    // The word and its fixes.
    static QString searchText(const Entry& entry);
    static bool inTab(const QString& tab, const Entry& entry);
    static Order tabOrder(const QString&) { return nullptr; }
    static WordDraft draftFor(const Entry& entry);
    static ImportFlow<Plan>::Planner planner();
};

// The Dictionary page's model: the library page over the words, with what only this page
// does (the word editor's save, the suggestions banner, the import's apply and lines). The
// main window owns one for as long as it lives; every change is stored at once through the
// settings, where the next dictation reads it. Main thread only.
class DictionaryPageModel final : public LibraryPageModel<DictionaryLibrary> {
public:
    using Suggestion = DictionarySuggestions::Suggestion;

    DictionaryPageModel(MainModel& model, DictionaryScenario scenario = {});

    // --- Rows ----------------------------------------------------------------------------
    // Called after every change the page makes: reload, then new suggestions.
    void afterEdit();
    QString emptyLine() const;
    QString countLine() const;
    std::optional<QString> suggestLine() const;
    QStringList bannerWords() const;
    bool bannerShown() const;

    // --- Editing -------------------------------------------------------------------------
    void addWord();
    void save(const WordDraft& draft);
    void remove(const QList<Entry>& entries) override;

    // --- Banner --------------------------------------------------------------------------
    bool caughtUp() const { return m_caughtUp; }
    void addSuggestion(const Suggestion& suggestion);

    // --- Import --------------------------------------------------------------------------
    void applyImport(const DictionaryImport::Plan& plan);
    QString reviewLine(const DictionaryImport::Plan& plan) const;

private:
    void bannerClosedForGood() override;
    // A refusal carries the failure mark, never the tick of a change that happened.
    void refuse(const QString& text) { toast(text, design::SVGIcon::close()); }
    void done(const QString& text) { toast(text, design::SVGIcon::check()); }
    void storeBook(const DictionaryBook::Collections& book);

    bool m_caughtUp = false;
    QList<Suggestion> m_seenSuggestions;
};

} // namespace tovik
