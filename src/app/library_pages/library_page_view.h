#pragma once

#include "app/components/import_card.h"
#include "app/components/library_entries.h"
#include "app/components/library_tabs.h"
#include "app/components/modal_presentation.h"
#include "app/components/page_scaffold.h"
#include "app/library_pages/library_page_model.h"
#include "ui/view/view.h"

#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <vector>

// The parts of a library page's view that every configuration draws the same: the title's
// buttons, the tabs with their tools, the list of rows, the import card and the page with
// its editor and import sheets. What an entry's row, editor and review show is the page's.
namespace tovik::LibraryPageView {

// The title's buttons: the import, then the page's own add.
ui::View titleButtons(std::function<void()> import, const QString& addTitle, std::function<void()> add);

// The id a row is known by: the key itself, or its text form.
inline QString rowId(const QString& key) { return key; }
inline QString rowId(const QUuid& key) { return key.toString(); }

// The tabs, and beside them the selection's delete, the search and the order.
template <class C>
ui::View tabs(LibraryPageModel<C>& page, const QString& searchLabel)
{
    std::vector<ui::View> tools = components::LibraryTools{
        .selectedCount = int(page.selected().size()),
        .removeSelected = [&page] { page.removeSelected(); },
        .searchLabel = searchLabel,
        .searching = [&page] { return page.searching(); },
        .query = {[&page] { return page.query(); }, [&page](const QString& q) { page.setQuery(q); }},
        .setSearching = [&page](bool on) { page.setSearching(on); },
        .alphabetical = [&page] { return page.alphabetical(); },
        .toggleOrder = [&page] { page.toggleAlphabetical(); },
    }
                                      .body();
    const QStringList& names = LibraryPageModel<C>::tabs();
    return components::LibraryTabs(std::vector<QString>(names.begin(), names.end()),
                                   ui::Binding<QString>{[&page] { return page.tab(); },
                                                        [&page](const QString& tab) { page.setTab(tab); }},
                                   std::move(tools));
}

// The rows shown, each drawn by `content`, or the page's line for an empty list.
template <class C>
ui::View list(LibraryPageModel<C>& page, const QString& emptyLine, double rowHeight,
              std::function<ui::View(const typename C::Entry&)> content)
{
    using Entry = typename C::Entry;
    const QList<Entry> shown = page.shown();
    std::vector<QString> ids;
    ids.reserve(size_t(shown.size()));
    for (const Entry& entry : shown)
        ids.push_back(rowId(C::key(entry)));
    return components::LibraryEntries{
        .emptyLine = emptyLine,
        .rowHeight = rowHeight,
        .ids = ids,
        .entry = [&page, shown, ids, content = std::move(content)](int index) {
            const Entry& entry = shown.at(index);
            return components::LibraryEntry{.id = ids.at(size_t(index)),
                                            .label = C::name(entry),
                                            .selected = page.selected().contains(C::key(entry)),
                                            .content = content(entry),
                                            .edit = [&page, entry] { page.edit(entry); },
                                            .remove = [&page, entry] { page.remove({entry}); },
                                            .toggle = [&page, entry] { page.toggle(entry); }};
        },
    }
        .body();
}

// The line under an import's preview for what it leaves out: "and 12 more".
ui::View moreLine(qsizetype hidden);

// What the import card says before a file is chosen.
struct ImportTexts {
    QString title;
    QString hint;
    QString formats;
};

// The import card: a file to choose or drop, then the page's review of its plan.
template <class C>
ui::View importCard(LibraryPageModel<C>& page, const ImportTexts& texts,
                    const std::function<ui::View(const typename C::Plan&)>& review)
{
    const std::optional<typename C::Plan>& plan = page.importPlan();
    return components::ImportCard{
        .title = texts.title,
        .hint = texts.hint,
        .formats = texts.formats,
        .step = page.importStep(),
        .error = page.importError(),
        .onFile = [&page](const QUrl& url) { page.load(url.toLocalFile()); },
        .review = plan ? review(*plan) : ui::EmptyView(),
    }
        .body();
}

// A library page's own parts, built in this order.
template <class Draft>
struct Parts {
    QString title;
    ui::View accessory;
    ui::View content;
    std::function<ui::View(const Draft&)> editor;
    std::function<ui::View()> importCard;
};

// The page: its title, buttons and content, the editor raised while there is a draft and
// the import sheet while importing.
template <class C>
ui::View body(LibraryPageModel<C>& page, Parts<typename C::Draft> parts)
{
    using Draft = typename C::Draft;
    ui::View root = components::CalmPage{
        .title = parts.title,
        .width = components::PageWidth::centered(920),
        .titleGap = 32,
        .accessory = std::move(parts.accessory),
        .content = std::move(parts.content),
    }
                        .body()
                        .onAppear([&page] { page.appear(); });
    root = components::premiumModal<Draft>(
        root,
        ui::Binding<std::optional<Draft>>{[&page] { return page.editor(); },
                                          [&page](const std::optional<Draft>& d) { page.setEditor(d); }},
        false, std::move(parts.editor));
    return components::premiumModal(
        root, ui::Binding<bool>{[&page] { return page.importing(); }, [&page](const bool& on) { page.setImporting(on); }},
        false, std::move(parts.importCard));
}

} // namespace tovik::LibraryPageView
