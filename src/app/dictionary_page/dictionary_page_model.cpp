#include "app/dictionary_page/dictionary_page_model.h"

#include "app/library_pages/library_texts.h"
#include "app/main_window/main_model.h"
#include "core/concurrency/clock.h"
#include "core/settings/tovik_settings.h"
#include "core/text/fix_rule_edits.h"
#include "core/text/fix_rules.h"
#include "core/text/unicode_text.h"
#include "core/text/text_settings.h"

#include <QLocale>
#include <algorithm>

namespace tovik {

using LibraryTexts::count;
using LibraryTexts::quoted;

namespace {

const QString kDictionaryAdded = QStringLiteral("Added by you");
const QString kDictionaryLearned = QStringLiteral("Learned");

// Shown as the banner's floating chips while the user has fewer than three words.
const QStringList& sampleWords()
{
    static const QStringList words = {QStringLiteral("Ñuñoa"), QStringLiteral("Siobhán"), QStringLiteral("Quillbase"),
                                      QStringLiteral("Shropshire"), QStringLiteral("Nguyễn")};
    return words;
}

} // namespace

// --- Configuration ---------------------------------------------------------------------

const QStringList& DictionaryLibrary::tabs()
{
    static const QStringList all = {QStringLiteral("All"), kDictionaryAdded, kDictionaryLearned};
    return all;
}

const LibraryWords& DictionaryLibrary::words()
{
    static const LibraryWords words{
        .bannerKey = QStringLiteral("dictionaryBannerClosed"),
        .importName = QStringLiteral("words.csv"),
        .importEmptyLine = QStringLiteral("No words in that file. One word or name per line, please."),
        .plural = QStringLiteral("words"),
    };
    return words;
}

WordDraft DictionaryLibrary::requested()
{
    return WordDraft{.fix = true};
}

QList<DictionaryLibrary::Entry> DictionaryLibrary::stored()
{
    return DictionaryBook::entries(TovikSettings::dictionary(), TovikSettings::learnedWords(), TovikSettings::fixRules());
}

DictionaryLibrary::Key DictionaryLibrary::key(const Entry& entry)
{
    return unicode::lower(entry.word);
}

QString DictionaryLibrary::searchText(const Entry& entry)
{
    return entry.word + u'\n' + entry.fixes.join(u'\n');
}

bool DictionaryLibrary::inTab(const QString& tab, const Entry& entry)
{
    return !(tab == kDictionaryAdded && entry.learned) && !(tab == kDictionaryLearned && !entry.learned);
}

WordDraft DictionaryLibrary::draftFor(const Entry& entry)
{
    return WordDraft{.original = entry,
                     .word = entry.word,
                     .fix = !entry.fixes.isEmpty(),
                     .heard = entry.fixes.isEmpty() ? QString() : entry.fixes.first()};
}

ImportFlow<DictionaryImport::Plan>::Planner DictionaryLibrary::planner()
{
    const QStringList dictionary = TovikSettings::dictionary();
    const QList<FixRule> rules = TovikSettings::fixRules();
    return [dictionary, rules](const QByteArray& bytes, const QString& name) -> ImportFlow<DictionaryImport::Plan>::Planned {
        auto parsed = DictionaryImport::parse(bytes, name);
        if (const auto* failure = std::get_if<DictionaryImport::Failure>(&parsed))
            return *failure;
        return DictionaryImport::plan(std::get<DictionaryImport::Parsed>(parsed), dictionary, rules);
    };
}

// --- The page --------------------------------------------------------------------------

DictionaryPageModel::DictionaryPageModel(MainModel& model, DictionaryScenario scenario)
    : LibraryPageModel(model, std::move(scenario))
{
    m_seenSuggestions = m_main.suggestions();
    // A new list of suggestions ends the "All caught up" moment.
    connect(&m_main, &MainModel::changed, this, [this] {
        const QList<Suggestion>& now = m_main.suggestions();
        if (now == m_seenSuggestions)
            return;
        m_seenSuggestions = now;
        if (!now.isEmpty() && m_caughtUp) {
            m_caughtUp = false;
            announce();
        }
    });
}

void DictionaryPageModel::afterEdit()
{
    reload();
    m_main.refreshSuggestions();
}

QString DictionaryPageModel::emptyLine() const
{
    const QString q = LibraryTexts::trimmedQuery(m_query);
    if (!q.isEmpty())
        return QStringLiteral("No words match ") + quoted(q) + u'.';
    if (entries().isEmpty())
        return QStringLiteral("Nothing here yet. Add the names you say often: friends, your company, your team.");
    if (m_tab == kDictionaryLearned)
        return QStringLiteral("Nothing learned yet. When you fix a word Tovik typed, it shows up in the banner above.");
    return QStringLiteral("Every word here so far came from your corrections.");
}

QString DictionaryPageModel::countLine() const
{
    return count(entries().size(), QStringLiteral("word."), QStringLiteral("words."))
        + QStringLiteral(" Tovik also learns from the ones you correct.");
}

std::optional<QString> DictionaryPageModel::suggestLine() const
{
    if (!m_main.suggestions().isEmpty())
        return QStringLiteral("Heard in your dictations");
    if (m_caughtUp)
        return QStringLiteral("All caught up");
    return std::nullopt;
}

QStringList DictionaryPageModel::bannerWords() const
{
    QList<Entry> ordered = entries();
    std::stable_sort(ordered.begin(), ordered.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    if (ordered.size() < 3)
        return sampleWords();
    QStringList words;
    for (const Entry& entry : ordered.first(std::min<qsizetype>(5, ordered.size())))
        words.append(entry.word);
    return words;
}

bool DictionaryPageModel::bannerShown() const
{
    return !(m_bannerClosed && m_main.suggestions().isEmpty());
}

// --- Editing ---------------------------------------------------------------------------

void DictionaryPageModel::addWord()
{
    setEditor(WordDraft{});
}

void DictionaryPageModel::storeBook(const DictionaryBook::Collections& book)
{
    if (!pinned())
        TovikSettings::setDictionaryBook(book);
}

void DictionaryPageModel::save(const WordDraft& draft)
{
    const QString word = draft.word.trimmed();
    const QString heard = FixRules::tidy(draft.heard);
    DictionaryBook::Collections book = TovikSettings::dictionaryBook();
    if (!draft.original) {
        if (!draft.fix) {
            if (!DictionaryBook::canAdd(word, book.dictionary)) {
                refuse(DictionaryBook::fullLine());
                return;
            }
            DictionaryBook::add(book, word, false);
        } else {
            if (const auto blocked = FixRules::fixRuleBlocked(book, heard, word)) {
                refuse(*blocked);
                return;
            }
            FixRules::addFixRule(book, heard, word, Clock::current().now());
        }
        storeBook(book);
        afterEdit();
        done(QStringLiteral("Added ") + quoted(word) + QStringLiteral(" to your Dictionary"));
        return;
    }
    const Entry& original = *draft.original;
    QStringList fixes;
    if (draft.fix) {
        fixes.append(heard);
        fixes.append(original.fixes.mid(1));
        if (original.fixes.isEmpty()) {
            if (const auto blocked = FixRules::fixRuleBlocked(book, heard, original.word)) {
                refuse(*blocked);
                return;
            }
        }
    }
    DictionaryBook::replace(book, original.word, word, fixes, Clock::current().now());
    storeBook(book);
    afterEdit();
    done(QStringLiteral("Saved ") + quoted(word));
}

void DictionaryPageModel::remove(const QList<Entry>& entries)
{
    if (entries.isEmpty())
        return;
    DictionaryBook::Collections book = TovikSettings::dictionaryBook();
    QStringList words;
    for (const Entry& entry : entries) {
        words.append(entry.word);
        m_selected.remove(DictionaryLibrary::key(entry));
    }
    DictionaryBook::remove(book, words);
    storeBook(book);
    afterEdit();
    toastRemoved(entries);
}

// --- Banner ----------------------------------------------------------------------------

void DictionaryPageModel::addSuggestion(const Suggestion& suggestion)
{
    DictionaryBook::Collections book = TovikSettings::dictionaryBook();
    if (!DictionaryBook::canAdd(suggestion.word, book.dictionary)) {
        refuse(DictionaryBook::fullLine());
        return;
    }
    if (!m_main.scenario().window.suggestions && !pinned()) {
        DictionarySuggestions::add(suggestion, book);
        TovikSettings::setDictionaryBook(book);
    }
    m_caughtUp = m_main.suggestions().size() == 1;
    afterEdit();
    if (m_main.scenario().window.suggestions || pinned())
        m_main.putOff(suggestion); // nothing was stored, so the word leaves the list here
    done(QStringLiteral("Added ") + quoted(suggestion.word) + QStringLiteral(" to your Dictionary"));
}

void DictionaryPageModel::bannerClosedForGood()
{
    const QList<Suggestion> current = m_main.suggestions();
    for (const Suggestion& suggestion : current)
        m_main.putOff(suggestion);
}

// --- Import ----------------------------------------------------------------------------

void DictionaryPageModel::applyImport(const DictionaryImport::Plan& plan)
{
    // The lists may have changed since the file was read: the caps and duplicates are
    // checked again against what is stored now.
    if (!pinned()) {
        const DictionaryImport::Applied applied =
            DictionaryImport::apply(plan, TovikSettings::dictionary(), TovikSettings::fixRules());
        TovikSettings::setDictionary(applied.dictionary);
        TovikSettings::setFixRules(applied.rules);
    }
    m_import.close(true);
    afterEdit();
    const QString what = !plan.words.isEmpty() ? count(plan.words.size(), QStringLiteral("word"), QStringLiteral("words"))
                                               : count(plan.rules.size(), QStringLiteral("fix"), QStringLiteral("fixes"));
    done(QStringLiteral("Added ") + what);
}

QString DictionaryPageModel::reviewLine(const DictionaryImport::Plan& plan) const
{
    QStringList clauses;
    if (!plan.words.isEmpty() && !plan.rules.isEmpty())
        clauses.append(count(plan.rules.size(), QStringLiteral("fix"), QStringLiteral("fixes"))
                       + QStringLiteral(" for words Tovik mishears"));
    if (plan.already >= 1)
        clauses.append(QLocale().toString(plan.already) + QStringLiteral(" already there"));
    if (plan.skipped >= 1)
        clauses.append(count(plan.skipped, QStringLiteral("line"), QStringLiteral("lines")) + QStringLiteral(" left out"));
    const QString middle = clauses.isEmpty() ? QString() : QStringLiteral(": ") + clauses.join(QStringLiteral(", "));
    const QString tail = plan.overCap == 0 ? QString()
                                           : u' ' + QLocale().toString(plan.overCap) + QStringLiteral(" more didn't fit. ")
            + DictionaryBook::fullLine();
    return QStringLiteral("From ") + m_import.name() + middle + u'.' + tail;
}

} // namespace tovik
