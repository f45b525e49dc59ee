#include "app/dictionary_page/dictionary_view.h"

#include "app/components/library_entries.h"
#include "app/components/library_tabs.h"
#include "app/components/modal_presentation.h"
#include "app/components/page_scaffold.h"
#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/svg_icon.h"
#include "app/design/typography.h"
#include "app/dictionary_page/dictionary_banner.h"
#include "app/dictionary_page/dictionary_import_view.h"
#include "app/dictionary_page/dictionary_page_model.h"
#include "app/dictionary_page/word_editor.h"
#include "app/library_pages/library_texts.h"
#include "core/text/unicode_text.h"
#include "ui/text/text_view.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;
using namespace tovik::components;
using Entry = DictionaryBook::Entry;

namespace {

View titleButtons(DictionaryPageModel& page)
{
    return HStack(VAlign::Center, 12,
                  {
                      CalmButton({.title = QStringLiteral("Import"),
                                  .style = CalmButtonStyle::Secondary,
                                  .action = [&page] { page.openImport(); }}),
                      CalmButton({.title = QStringLiteral("Add word"), .action = [&page] { page.addWord(); }}),
                  });
}

std::vector<View> tools(DictionaryPageModel& page)
{
    return LibraryTools{
        .selectedCount = int(page.selected().size()),
        .removeSelected = [&page] { page.removeSelected(); },
        .searchLabel = QStringLiteral("Search dictionary"),
        .searching = [&page] { return page.searching(); },
        .query = {[&page] { return page.query(); }, [&page](const QString& q) { page.setQuery(q); }},
        .setSearching = [&page](bool on) { page.setSearching(on); },
        .alphabetical = [&page] { return page.alphabetical(); },
        .toggleOrder = [&page] { page.toggleAlphabetical(); },
    }
        .body();
}

QString fixesText(const QStringList& fixes)
{
    QStringList quoted;
    for (const QString& fix : fixes.first(std::min<qsizetype>(3, fixes.size())))
        quoted.append(LibraryTexts::quoted(fix));
    return QStringLiteral("fixes ") + quoted.join(QStringLiteral(", ")) + (fixes.size() > 3 ? QStringLiteral("…") : QString());
}

View rowContent(const Entry& entry)
{
    std::vector<View> parts{Text(entry.word).font(Fonts::calmBody()).foregroundStyle(Calm::text1()).lineLimit(1)};
    if (!entry.fixes.isEmpty())
        parts.push_back(Text(fixesText(entry.fixes)).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()).lineLimit(1));
    if (entry.learned)
        parts.push_back(LearnedBadge());
    return HStack(VAlign::Center, 12, std::move(parts));
}

View list(DictionaryPageModel& page)
{
    const QList<Entry> shown = page.shown();
    std::vector<QString> ids;
    ids.reserve(size_t(shown.size()));
    for (const Entry& entry : shown)
        ids.push_back(unicode::lower(entry.word));
    return LibraryEntries{
        .emptyLine = page.emptyLine(),
        .rowHeight = 60,
        .ids = ids,
        .entry = [&page, shown, ids](int index) {
            const Entry& entry = shown.at(index);
            const QString& key = ids.at(size_t(index));
            return LibraryEntry{.id = key,
                                .label = entry.word,
                                .selected = page.selected().contains(key),
                                .content = rowContent(entry),
                                .edit = [&page, entry] { page.edit(entry); },
                                .remove = [&page, entry] { page.remove({entry}); },
                                .toggle = [&page, entry] { page.toggle(entry); }};
        },
    }
        .body();
}

View content(DictionaryPageModel& page)
{
    std::vector<View> parts{LibraryTabs(std::vector<QString>(DictionaryPageModel::tabs().begin(), DictionaryPageModel::tabs().end()),
                                        Binding<QString>{[&page] { return page.tab(); },
                                                         [&page](const QString& tab) { page.setTab(tab); }},
                                        tools(page))};
    if (page.bannerShown())
        parts.push_back(DictionaryBanner(page).fixedSize(false, true).padding(Edge::Top, 32));
    parts.push_back(list(page).padding(Edge::Top, 32));
    if (!page.entries().isEmpty())
        parts.push_back(
            Text(page.countLine()).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()).padding(Edge::Top, 16));
    return VStack(HAlign::Leading, 0, std::move(parts));
}

} // namespace

View DictionaryView(DictionaryPageModel& page)
{
    View root = CalmPage{
        .title = QStringLiteral("Dictionary"),
        .width = PageWidth::centered(920),
        .titleGap = 32,
        .accessory = titleButtons(page),
        .content = content(page),
    }
                    .body()
                    .onAppear([&page] { page.appear(); });
    root = premiumModal<WordDraft>(
        root,
        Binding<std::optional<WordDraft>>{[&page] { return page.editor(); },
                                          [&page](const std::optional<WordDraft>& d) { page.setEditor(d); }},
        false, [&page](const WordDraft&) {
            return WordEditor{
                .draft = Binding<WordDraft>{[&page] { return page.editor().value_or(WordDraft{}); },
                                            [&page](const WordDraft& d) { page.setEditor(d); }},
                .entries = page.entries(),
                .onSave = [&page](const WordDraft& d) { page.save(d); },
            }
                .body();
        });
    return premiumModal(root,
                        Binding<bool>{[&page] { return page.importing(); }, [&page](const bool& on) { page.setImporting(on); }},
                        false, [&page] { return DictionaryImportCard(page); });
}

} // namespace tovik
