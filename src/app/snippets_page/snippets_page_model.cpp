#include "app/snippets_page/snippets_page_model.h"

#include "app/design/svg_icon.h"
#include "app/design/toast.h"
#include "app/library_pages/library_texts.h"
#include "app/main_window/main_model.h"
#include "core/concurrency/clock.h"
#include "core/settings/tovik_settings.h"
#include "core/text/snippets.h"
#include "core/text/text_settings.h"

#include <QCollator>
#include <QLocale>
#include <QPointer>
#include <QUrl>
#include <algorithm>

namespace tovik {

using design::SVGIcon;
using LibraryTexts::quoted;

namespace {

const QString kBannerClosed = QStringLiteral("snippetsBannerClosed");
const QString kAll = QStringLiteral("All");
const QString kMostUsed = QStringLiteral("Most used");

QString snippetsCount(qint64 n)
{
    return n == 1 ? QStringLiteral("1 snippet") : QLocale().toString(n) + QStringLiteral(" snippets");
}

} // namespace

QList<Snippet> snippetsAfterImport(const SnippetImport::Plan& plan, const QList<Snippet>& stored)
{
    QSet<QString> cues;
    for (const Snippet& snippet : stored)
        cues.insert(Snippets::normalize(snippet.trigger));
    qsizetype room = std::max<qsizetype>(0, SnippetImport::maxSnippets - stored.size());
    QList<Snippet> added;
    for (const Snippet& snippet : plan.snippets) {
        const QString cue = Snippets::normalize(snippet.trigger);
        if (room == 0 || cues.contains(cue))
            continue;
        cues.insert(cue);
        added.append(snippet);
        --room;
    }
    return added + stored;
}

const QStringList& SnippetsPageModel::tabs()
{
    static const QStringList all = {kAll, kMostUsed};
    return all;
}

Snippet SnippetsPageModel::fresh()
{
    return Snippet{QUuid::createUuid(), QString(), QString(), Clock::current().now(), 0};
}

SnippetsPageModel::SnippetsPageModel(MainModel& model, SnippetsScenario scenario)
    : m_main(model), m_scenario(std::move(scenario))
{
    m_tab = kAll;
    if (m_scenario.pinned)
        pin();
    else
        m_bannerClosed = TovikSettings::defaults().boolean(kBannerClosed);
    m_snippets = TovikSettings::snippets();
}

void SnippetsPageModel::pin()
{
    m_tab = m_scenario.tab;
    m_selected = m_scenario.selected;
    m_bannerClosed = m_scenario.bannerClosed;
    m_editing = m_scenario.editor;
    m_import.preset(m_scenario.importStep, m_scenario.importPlan, std::nullopt);
}

void SnippetsPageModel::setScenario(SnippetsScenario scenario)
{
    if (scenario == m_scenario)
        return;
    m_scenario = std::move(scenario);
    if (m_scenario.pinned)
        pin();
    reload();
}

void SnippetsPageModel::reload()
{
    m_snippets = TovikSettings::snippets();
    QSet<QUuid> ids;
    for (const Snippet& snippet : m_snippets)
        ids.insert(snippet.id);
    m_selected.intersect(ids);
    announce();
}

void SnippetsPageModel::appear()
{
    reload();
    if (const LibraryRequest* request = m_main.route().targetAs<LibraryRequest>(); request && *request == LibraryRequest::snippet) {
        m_main.clearTarget();
        setEditing(fresh());
    }
}

QList<Snippet> SnippetsPageModel::shown() const
{
    const QString q = LibraryTexts::trimmedQuery(m_query);
    const QString key = q.isEmpty() ? QString() : LibraryTexts::searchKey(q);
    QList<Snippet> rows;
    for (const Snippet& snippet : m_snippets)
        if (key.isEmpty() || LibraryTexts::searchKey(snippet.trigger).contains(key)
            || LibraryTexts::searchKey(snippet.text).contains(key))
            rows.append(snippet);
    if (m_tab == kMostUsed) {
        std::stable_sort(rows.begin(), rows.end(), [](const Snippet& a, const Snippet& b) {
            return a.uses != b.uses ? a.uses > b.uses : a.created > b.created;
        });
    } else if (m_alphabetical) {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(rows.begin(), rows.end(), [&collator](const Snippet& a, const Snippet& b) {
            return collator.compare(a.trigger, b.trigger) < 0;
        });
    }
    return rows;
}

QString SnippetsPageModel::emptyLine() const
{
    const QString q = LibraryTexts::trimmedQuery(m_query);
    if (q.isEmpty())
        return QStringLiteral("No snippets yet. Pick a cue you wouldn't say otherwise, like \u201Cmy calendar link\u201D, so "
                              "Tovik only swaps it when you mean it.");
    return QStringLiteral("No snippets match ") + quoted(q) + u'.';
}

std::vector<std::pair<QString, QString>> SnippetsPageModel::bannerExamples() const
{
    if (m_snippets.size() >= 2)
        return {{m_snippets.at(0).trigger, m_snippets.at(0).text}, {m_snippets.at(1).trigger, m_snippets.at(1).text}};
    return {{QStringLiteral("my profile link"), QStringLiteral("linkfolio.example/in/your-name")},
            {QStringLiteral("standup update"),
             QStringLiteral("Yesterday I shipped the new Home. Today: Insights. No blockers.")}};
}

void SnippetsPageModel::setTab(const QString& tab)
{
    m_tab = tab;
    m_selected.clear();
    announce();
}

void SnippetsPageModel::toggle(const Snippet& snippet)
{
    if (!m_selected.remove(snippet.id))
        m_selected.insert(snippet.id);
    announce();
}

void SnippetsPageModel::setSearching(bool on)
{
    m_searching = on;
    announce();
}

void SnippetsPageModel::setQuery(const QString& query)
{
    if (m_query == query)
        return;
    m_query = query;
    announce();
}

void SnippetsPageModel::toggleAlphabetical()
{
    m_alphabetical = !m_alphabetical;
    announce();
}

void SnippetsPageModel::setEditing(std::optional<Snippet> snippet)
{
    m_editing = std::move(snippet);
    announce();
}

void SnippetsPageModel::store(const QList<Snippet>& snippets)
{
    if (!m_scenario.pinned)
        TovikSettings::setSnippets(snippets);
}

void SnippetsPageModel::save(const Snippet& snippet)
{
    QList<Snippet> list = TovikSettings::snippets();
    const auto at = std::find_if(list.begin(), list.end(), [&](const Snippet& s) { return s.id == snippet.id; });
    const bool isNew = at == list.end();
    if (!isNew) {
        *at = snippet;
    } else if (list.size() < SnippetImport::maxSnippets) {
        list.prepend(snippet);
    } else {
        // Nothing was stored: the message carries the failure mark.
        m_main.showToast({SnippetImport::fullLine(), SVGIcon::close()}, design::kToastSeconds);
        return;
    }
    store(list);
    m_snippets = list;
    announce();
    const QString text = isNew ? QStringLiteral("Say ") + quoted(snippet.trigger) + QStringLiteral(" and Tovik types it")
                               : QStringLiteral("Saved ") + quoted(snippet.trigger);
    m_main.showToast({text, SVGIcon::check()}, design::kToastSeconds);
}

void SnippetsPageModel::remove(const QList<Snippet>& items)
{
    if (items.isEmpty())
        return;
    QSet<QUuid> ids;
    for (const Snippet& item : items)
        ids.insert(item.id);
    QList<Snippet> list = TovikSettings::snippets();
    list.removeIf([&ids](const Snippet& s) { return ids.contains(s.id); });
    store(list);
    m_snippets = list;
    m_selected.subtract(ids);
    announce();
    const QString text = items.size() == 1 ? QStringLiteral("Removed ") + quoted(items.first().trigger)
                                           : QStringLiteral("Removed %1 snippets").arg(items.size());
    m_main.showToast({text, SVGIcon::trash()}, design::kToastSeconds);
}

void SnippetsPageModel::removeSelected()
{
    QList<Snippet> chosen;
    for (const Snippet& snippet : m_snippets)
        if (m_selected.contains(snippet.id))
            chosen.append(snippet);
    remove(chosen);
}

void SnippetsPageModel::closeBanner()
{
    m_bannerClosed = true;
    // A render's or a test tool's preset never decides what the user sees next time.
    if (!m_scenario.pinned)
        TovikSettings::defaults().setBool(kBannerClosed, true);
    announce();
}

void SnippetsPageModel::load(const QString& path)
{
    const QList<Snippet> existing = TovikSettings::snippets();
    m_import.load(path, [existing](const QByteArray& bytes, const QString&) -> ImportFlow<SnippetImport::Plan>::Planned {
        auto parsed = SnippetImport::parse(bytes);
        if (const auto* failure = std::get_if<DictionaryImport::Failure>(&parsed))
            return *failure;
        return SnippetImport::plan(std::get<QList<SnippetImport::Pair>>(parsed), existing);
    });
}

void SnippetsPageModel::applyImport(const SnippetImport::Plan& plan)
{
    // Snippets stored since the file was read stay behind the new ones; cues stored since
    // then and the cap are checked again here.
    store(snippetsAfterImport(plan, TovikSettings::snippets()));
    m_import.close(false);
    reload();
    m_main.showToast({QStringLiteral("Added ") + snippetsCount(plan.snippets.size()), SVGIcon::check()}, design::kToastSeconds);
}

QString SnippetsPageModel::reviewLine(const SnippetImport::Plan& plan) const
{
    QString line = QStringLiteral("From ") + m_import.name();
    if (plan.already >= 1)
        line += QStringLiteral(": ") + QLocale().toString(plan.already) + QStringLiteral(" with a cue you have already.");
    else
        line += u'.';
    if (plan.overCap >= 1)
        line += u' ' + QLocale().toString(plan.overCap) + QStringLiteral(" more didn't fit. ") + SnippetImport::fullLine();
    return line;
}

} // namespace tovik
