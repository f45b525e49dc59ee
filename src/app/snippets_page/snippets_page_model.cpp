#include "app/snippets_page/snippets_page_model.h"

#include "app/library_pages/library_texts.h"
#include "core/concurrency/clock.h"
#include "core/text/snippets.h"
#include "core/text/text_settings.h"

#include <QLocale>
#include <algorithm>

namespace tovik {

using design::SVGIcon;
using LibraryTexts::quoted;

namespace {

const QString kSnippetsMostUsed = QStringLiteral("Most used");

bool mostUsedFirst(const Snippet& a, const Snippet& b)
{
    return a.uses != b.uses ? a.uses > b.uses : a.created > b.created;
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

// --- Configuration ---------------------------------------------------------------------

const QStringList& SnippetsLibrary::tabs()
{
    static const QStringList all = {QStringLiteral("All"), kSnippetsMostUsed};
    return all;
}

const LibraryWords& SnippetsLibrary::words()
{
    static const LibraryWords words{
        .bannerKey = QStringLiteral("snippetsBannerClosed"),
        .importName = QStringLiteral("snippets.csv"),
        .importEmptyLine = QStringLiteral("No snippets in that file: what you say, a comma, what Tovik types."),
        .plural = QStringLiteral("snippets"),
    };
    return words;
}

Snippet SnippetsLibrary::requested()
{
    return Snippet{QUuid::createUuid(), QString(), QString(), Clock::current().now(), 0};
}

QList<Snippet> SnippetsLibrary::stored()
{
    return TovikSettings::snippets();
}

SnippetsLibrary::Order SnippetsLibrary::tabOrder(const QString& tab)
{
    return tab == kSnippetsMostUsed ? &mostUsedFirst : nullptr;
}

ImportFlow<SnippetImport::Plan>::Planner SnippetsLibrary::planner()
{
    const QList<Snippet> existing = TovikSettings::snippets();
    return [existing](const QByteArray& bytes, const QString&) -> ImportFlow<SnippetImport::Plan>::Planned {
        auto parsed = SnippetImport::parse(bytes);
        if (const auto* failure = std::get_if<DictionaryImport::Failure>(&parsed))
            return *failure;
        return SnippetImport::plan(std::get<QList<SnippetImport::Pair>>(parsed), existing);
    };
}

// --- The page --------------------------------------------------------------------------

SnippetsPageModel::SnippetsPageModel(MainModel& model, SnippetsScenario scenario)
    : LibraryPageModel(model, std::move(scenario))
{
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
    const QList<Snippet>& snippets = entries();
    if (snippets.size() >= 2)
        return {{snippets.at(0).trigger, snippets.at(0).text}, {snippets.at(1).trigger, snippets.at(1).text}};
    return {{QStringLiteral("my profile link"), QStringLiteral("linkfolio.example/in/your-name")},
            {QStringLiteral("standup update"),
             QStringLiteral("Yesterday I shipped the new Home. Today: Insights. No blockers.")}};
}

void SnippetsPageModel::store(const QList<Snippet>& snippets)
{
    if (!pinned())
        TovikSettings::setSnippets(snippets);
    take(snippets);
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
        toast(SnippetImport::fullLine(), SVGIcon::close());
        return;
    }
    store(list);
    toast(isNew ? QStringLiteral("Say ") + quoted(snippet.trigger) + QStringLiteral(" and Tovik types it")
                : QStringLiteral("Saved ") + quoted(snippet.trigger),
          SVGIcon::check());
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
    m_selected.subtract(ids);
    store(list);
    toastRemoved(items);
}

void SnippetsPageModel::applyImport(const SnippetImport::Plan& plan)
{
    // Snippets stored since the file was read stay behind the new ones; cues stored since
    // then and the cap are checked again here.
    const QList<Snippet> after = snippetsAfterImport(plan, TovikSettings::snippets());
    if (!pinned())
        TovikSettings::setSnippets(after);
    m_import.close(false);
    reload();
    toast(QStringLiteral("Added ") + LibraryTexts::count(plan.snippets.size(), QStringLiteral("snippet"), QStringLiteral("snippets")), SVGIcon::check());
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
