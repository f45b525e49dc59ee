#include "app/dictionary_page/dictionary_page_model.h"

#include "app/design/svg_icon.h"
#include "app/design/toast.h"
#include "app/library_pages/library_texts.h"
#include "app/main_window/main_model.h"
#include "core/concurrency/clock.h"
#include "core/settings/tovik_settings.h"
#include "core/text/fix_rule_edits.h"
#include "core/text/fix_rules.h"
#include "core/text/unicode_text.h"
#include "core/text/text_settings.h"

#include <QCollator>
#include <QLocale>
#include <QPointer>
#include <QUrl>
#include <algorithm>

namespace tovik {

using design::SVGIcon;
using LibraryTexts::count;
using LibraryTexts::quoted;

namespace {

const QString kBannerClosed = QStringLiteral("dictionaryBannerClosed");
const QString kAll = QStringLiteral("All");
const QString kAdded = QStringLiteral("Added by you");
const QString kLearned = QStringLiteral("Learned");

// Shown as the banner's floating chips while the user has fewer than three words.
const QStringList& sampleWords()
{
    static const QStringList words = {QStringLiteral("Ñuñoa"), QStringLiteral("Siobhán"), QStringLiteral("Quillbase"),
                                      QStringLiteral("Shropshire"), QStringLiteral("Nguyễn")};
    return words;
}

DictionaryBook::Collections readBook()
{
    return {TovikSettings::dictionary(), TovikSettings::learnedWords(), TovikSettings::fixRules()};
}

void storeBook(const DictionaryBook::Collections& book)
{
    TovikSettings::setDictionary(book.dictionary);
    TovikSettings::setLearnedWords(book.learned);
    TovikSettings::setFixRules(book.rules);
}

QString trimmed(const QString& text)
{
    return text.trimmed();
}

} // namespace

const QStringList& DictionaryPageModel::tabs()
{
    static const QStringList all = {kAll, kAdded, kLearned};
    return all;
}

DictionaryPageModel::DictionaryPageModel(MainModel& model, DictionaryScenario scenario)
    : m_main(model), m_scenario(std::move(scenario))
{
    m_tab = kAll;
    if (m_scenario.pinned)
        pin();
    else
        m_bannerClosed = TovikSettings::defaults().boolean(kBannerClosed);
    reload();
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

void DictionaryPageModel::pin()
{
    m_tab = m_scenario.tab;
    m_selected = m_scenario.selected;
    m_searching = m_scenario.search.has_value();
    m_query = m_scenario.search.value_or(QString());
    m_alphabetical = m_scenario.alphabetical;
    m_bannerClosed = m_scenario.bannerClosed;
    m_editor = m_scenario.editor;
    m_import.preset(m_scenario.importStep, m_scenario.importPlan, m_scenario.importError);
}

void DictionaryPageModel::setScenario(DictionaryScenario scenario)
{
    if (scenario == m_scenario)
        return;
    m_scenario = std::move(scenario);
    if (m_scenario.pinned)
        pin();
    reload();
}

// --- Rows ------------------------------------------------------------------------------

QList<DictionaryPageModel::Entry> DictionaryPageModel::load() const
{
    return DictionaryBook::entries(TovikSettings::dictionary(), TovikSettings::learnedWords(), TovikSettings::fixRules());
}

void DictionaryPageModel::reload()
{
    m_entries = load();
    m_searchKeys.clear();
    m_searchKeys.reserve(m_entries.size());
    QSet<QString> keys;
    for (const Entry& entry : m_entries) {
        m_searchKeys.append(LibraryTexts::searchKey(entry.word + u'\n' + entry.fixes.join(u'\n')));
        keys.insert(unicode::lower(entry.word));
    }
    m_selected.intersect(keys);
    announce();
}

void DictionaryPageModel::afterEdit()
{
    reload();
    m_main.refreshSuggestions();
}

void DictionaryPageModel::appear()
{
    reload();
    if (const LibraryRequest* request = m_main.route().targetAs<LibraryRequest>(); request && *request == LibraryRequest::fixWord) {
        m_main.clearTarget();
        setEditor(WordDraft{.fix = true});
    }
}

QList<DictionaryPageModel::Entry> DictionaryPageModel::shown() const
{
    const QString q = LibraryTexts::trimmedQuery(m_query);
    const QString key = q.isEmpty() ? QString() : LibraryTexts::searchKey(q);
    QList<Entry> rows;
    rows.reserve(m_entries.size());
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries.at(i);
        if (m_tab == kAdded && entry.learned)
            continue;
        if (m_tab == kLearned && !entry.learned)
            continue;
        if (!key.isEmpty() && !m_searchKeys.at(i).contains(key))
            continue;
        rows.append(entry);
    }
    if (m_alphabetical) {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(rows.begin(), rows.end(),
                         [&collator](const Entry& a, const Entry& b) { return collator.compare(a.word, b.word) < 0; });
    }
    return rows;
}

QString DictionaryPageModel::emptyLine() const
{
    const QString q = LibraryTexts::trimmedQuery(m_query);
    if (!q.isEmpty())
        return QStringLiteral("No words match ") + quoted(q) + u'.';
    if (m_entries.isEmpty())
        return QStringLiteral("Nothing here yet. Add the names you say often: friends, your company, your team.");
    if (m_tab == kLearned)
        return QStringLiteral("Nothing learned yet. When you fix a word Tovik typed, it shows up in the banner above.");
    return QStringLiteral("Every word here so far came from your corrections.");
}

QString DictionaryPageModel::countLine() const
{
    return count(m_entries.size(), QStringLiteral("word."), QStringLiteral("words."))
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
    QList<Entry> ordered = m_entries;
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

void DictionaryPageModel::setTab(const QString& tab)
{
    m_tab = tab;
    m_selected.clear();
    announce();
}

void DictionaryPageModel::toggle(const Entry& entry)
{
    const QString key = unicode::lower(entry.word);
    if (!m_selected.remove(key))
        m_selected.insert(key);
    announce();
}

void DictionaryPageModel::setSearching(bool on)
{
    m_searching = on;
    announce();
}

void DictionaryPageModel::setQuery(const QString& query)
{
    if (m_query == query)
        return;
    m_query = query;
    announce();
}

void DictionaryPageModel::toggleAlphabetical()
{
    m_alphabetical = !m_alphabetical;
    announce();
}

// --- Editing ---------------------------------------------------------------------------

void DictionaryPageModel::setEditor(std::optional<WordDraft> draft)
{
    m_editor = std::move(draft);
    announce();
}

void DictionaryPageModel::addWord()
{
    setEditor(WordDraft{});
}

void DictionaryPageModel::edit(const Entry& entry)
{
    setEditor(WordDraft{.original = entry,
                        .word = entry.word,
                        .fix = !entry.fixes.isEmpty(),
                        .heard = entry.fixes.isEmpty() ? QString() : entry.fixes.first()});
}

void DictionaryPageModel::save(const WordDraft& draft)
{
    const QString word = trimmed(draft.word);
    const QString heard = FixRules::tidy(draft.heard);
    DictionaryBook::Collections book = readBook();
    if (!draft.original) {
        if (!draft.fix) {
            if (!DictionaryBook::canAdd(word, book.dictionary)) {
                toast(DictionaryBook::fullLine(), true);
                return;
            }
            DictionaryBook::add(book, word, false);
        } else {
            if (const auto blocked = FixRules::fixRuleBlocked(book, heard, word)) {
                toast(*blocked, true);
                return;
            }
            FixRules::addFixRule(book, heard, word, Clock::current().now());
        }
        if (!m_scenario.pinned)
            storeBook(book);
        afterEdit();
        toast(QStringLiteral("Added ") + quoted(word) + QStringLiteral(" to your Dictionary"));
        return;
    }
    const Entry& original = *draft.original;
    QStringList fixes;
    if (draft.fix) {
        fixes.append(heard);
        fixes.append(original.fixes.mid(1));
        if (original.fixes.isEmpty()) {
            if (const auto blocked = FixRules::fixRuleBlocked(book, heard, original.word)) {
                toast(*blocked, true);
                return;
            }
        }
    }
    DictionaryBook::replace(book, original.word, word, fixes, Clock::current().now());
    if (!m_scenario.pinned)
        storeBook(book);
    afterEdit();
    toast(QStringLiteral("Saved ") + quoted(word));
}

void DictionaryPageModel::remove(const QList<Entry>& entries)
{
    if (entries.isEmpty())
        return;
    DictionaryBook::Collections book = readBook();
    QStringList words;
    for (const Entry& entry : entries) {
        words.append(entry.word);
        m_selected.remove(unicode::lower(entry.word));
    }
    DictionaryBook::remove(book, words);
    if (!m_scenario.pinned)
        storeBook(book);
    afterEdit();
    const QString text = entries.size() == 1 ? QStringLiteral("Removed ") + quoted(entries.first().word)
                                             : QStringLiteral("Removed %1 words").arg(entries.size());
    m_main.showToast({text, SVGIcon::trash()}, design::kToastSeconds);
}

void DictionaryPageModel::removeSelected()
{
    QList<Entry> chosen;
    for (const Entry& entry : m_entries)
        if (m_selected.contains(unicode::lower(entry.word)))
            chosen.append(entry);
    remove(chosen);
}

void DictionaryPageModel::toast(const QString& text, bool failed)
{
    // A refusal carries the failure mark, never the tick of a change that happened.
    m_main.showToast({text, failed ? SVGIcon::close() : SVGIcon::check()}, design::kToastSeconds);
}

// --- Banner ----------------------------------------------------------------------------

void DictionaryPageModel::addSuggestion(const Suggestion& suggestion)
{
    DictionaryBook::Collections book = readBook();
    if (!DictionaryBook::canAdd(suggestion.word, book.dictionary)) {
        toast(DictionaryBook::fullLine(), true);
        return;
    }
    if (!m_main.scenario().window.suggestions && !m_scenario.pinned) {
        DictionarySuggestions::add(suggestion, book);
        storeBook(book);
    }
    m_caughtUp = m_main.suggestions().size() == 1;
    afterEdit();
    if (m_main.scenario().window.suggestions || m_scenario.pinned)
        m_main.putOff(suggestion); // nothing was stored, so the word leaves the list here
    toast(QStringLiteral("Added ") + quoted(suggestion.word) + QStringLiteral(" to your Dictionary"));
}

void DictionaryPageModel::closeBanner()
{
    m_bannerClosed = true;
    // A render's or a test tool's preset never decides what the user sees next time.
    if (!m_scenario.pinned) {
        TovikSettings::defaults().setBool(kBannerClosed, true);
        const QList<Suggestion> current = m_main.suggestions();
        for (const Suggestion& suggestion : current)
            m_main.putOff(suggestion);
    }
    announce();
}

// --- Import ----------------------------------------------------------------------------

void DictionaryPageModel::load(const QString& path)
{
    const QStringList dictionary = TovikSettings::dictionary();
    const QList<FixRule> rules = TovikSettings::fixRules();
    m_import.load(path, [dictionary, rules](const QByteArray& bytes,
                                            const QString& name) -> ImportFlow<DictionaryImport::Plan>::Planned {
        auto parsed = DictionaryImport::parse(bytes, name);
        if (const auto* failure = std::get_if<DictionaryImport::Failure>(&parsed))
            return *failure;
        return DictionaryImport::plan(std::get<DictionaryImport::Parsed>(parsed), dictionary, rules);
    });
}

void DictionaryPageModel::applyImport(const DictionaryImport::Plan& plan)
{
    // The lists may have changed since the file was read: the caps and duplicates are
    // checked again against what is stored now.
    if (!m_scenario.pinned) {
        const DictionaryImport::Applied applied =
            DictionaryImport::apply(plan, TovikSettings::dictionary(), TovikSettings::fixRules());
        TovikSettings::setDictionary(applied.dictionary);
        TovikSettings::setFixRules(applied.rules);
    }
    m_import.close(true);
    afterEdit();
    const QString what = !plan.words.isEmpty() ? count(plan.words.size(), QStringLiteral("word"), QStringLiteral("words"))
                                               : count(plan.rules.size(), QStringLiteral("fix"), QStringLiteral("fixes"));
    toast(QStringLiteral("Added ") + what);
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
